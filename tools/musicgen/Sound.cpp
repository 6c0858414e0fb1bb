// Picks the sound source for an instrument kind.
#include "tools/musicgen/Sound.h"

#include "tools/musicgen/Drums.h"
#include "tools/musicgen/Synth.h"

namespace musicgen {

std::unique_ptr<Sound> makeSound(InstrumentKind kind) {
    if (kind == InstrumentKind::Synth) return std::make_unique<Synth>();
    return std::make_unique<Drum>(kind);
}

}  // namespace musicgen
