// The subtractive synthesiser's voices: allocation, oscillators, filter and envelopes.
#include "tools/musicgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace musicgen {

// Keeps a fixed pool of voices: noteOn claims one (the first free one, else the one started
// earliest) and fills its per-note state from the settings in force at that moment. render then
// adds every active voice into the caller's buffers frame by frame. Every kControlFrames frames of
// a voice's own time, control recomputes its gliding pitch, vibrato, oscillator steps and filter
// cutoff, so those follow settings changes only at that interval. A voice goes inactive once its
// amplitude envelope reports done, which frees it for a later note. lastPitch_ is shared by all
// voices, so a glide starts from whichever note began last.
Synth::Synth() : voices_(kMaxVoices) {}

void Synth::noteOn(const NoteOn& note, const Settings& s) {
    // Take a free voice, else the oldest one.
    Voice* voice = &voices_[0];
    // The loop stops at the first inactive voice. Until then it tracks the lowest age, so when
    // every voice is busy the one started earliest is stolen.
    for (Voice& v : voices_) {
        if (!v.active) {
            voice = &v;
            break;
        }
        if (v.age < voice->age) voice = &v;
    }
    Voice& v = *voice;
    // Resetting the whole voice clears a stolen note's phases, filter state and envelope before
    // the new note is set up.
    v = Voice();
    v.active = true;
    v.age = started_++;
    // s.octave shifts by whole octaves: octave 1 adds 12 semitones, so note 57 sounds as 69.
    v.target = note.pitch + 12.0 * s.octave;
    // With glide a note slides in from the pitch of the note before it.
    v.pitch = s.glide > 0.0 && lastPitch_ > 0.0 ? lastPitch_ : v.target;
    lastPitch_ = v.target;
    v.velocity = note.velocity;
    v.gate = note.gate;
    v.noise = Random(note.seed);
    // s.voices becomes 1 to 16 unison oscillators.
    v.unison = std::clamp(int(s.voices), 1, kMaxUnison);
    // norm = 1/sqrt(n) keeps the summed power about constant: with 4 unison oscillators each is
    // scaled by 0.5.
    const double norm = 1.0 / std::sqrt(double(v.unison));
    for (int i = 0; i < v.unison; ++i) {
        // spread runs evenly from -1 to +1 across the unison: with 3 oscillators it is -1, 0, +1;
        // a lone oscillator sits at 0.
        double spread = v.unison == 1 ? 0.0 : 2.0 * i / (v.unison - 1) - 1.0;
        double pan = std::clamp(spread * s.width, -1.0, 1.0);
        // Constant-power pan: at pan 0 each side gets sqrt(0.5) ≈ 0.707 times norm; at pan +1 the
        // left gets 0 and the right gets norm.
        v.gainLeft[i] = norm * std::sqrt(0.5 * (1.0 - pan));
        v.gainRight[i] = norm * std::sqrt(0.5 * (1.0 + pan));
        // A single oscillator starts at phase 0. Several start at phases drawn from the note's
        // seed, so they don't begin in step.
        v.phase[i] = v.unison == 1 ? 0.0 : v.noise.unit();
        // Uneven spacing keeps the unison from beating in step.
        double offset = s.detune * spread * (0.8 + 0.2 * std::cos(i * 2.3));
        // The offset in semitones becomes a frequency ratio: +12 doubles the frequency, and +0.1
        // gives about 1.0058.
        v.ratio[i] = std::pow(2.0, offset / 12.0);
    }
    v.amp.start(s.attack, s.decay, s.sustain, s.release);
}

// Pitch (with vibrato) and filter cutoff, once per control interval.
void Synth::control(Voice& v, const Settings& s) {
    // Seconds since the note began, counted in rendered frames of this voice.
    const double seconds = double(v.time) / kSampleRate;
    double vibrato = 0.0;
    // Vibrato waits 0.25 s, fades in over the next half second, then swings at 5.5 Hz. It is added
    // to the pitch, so its depth s.vibrato is in semitones.
    if (s.vibrato > 0.0 && seconds > 0.25)
        vibrato = s.vibrato * std::min(1.0, (seconds - 0.25) * 2.0) * std::sin(2.0 * kPi * 5.5 * seconds);
    // Glide closes the gap to the target exponentially: each control interval multiplies it by
    // exp(-16 / (glide × rate)). The 1e-3 floor keeps the divisor above zero.
    if (v.pitch != v.target)
        v.pitch = v.target +
                  (v.pitch - v.target) * std::exp(-kControlFrames / (std::max(s.glide, 1e-3) * kSampleRate));
    // step is the phase advance per frame, in cycles. The sub oscillator runs at half of it, one
    // octave below.
    const double step = midiToHz(v.pitch + vibrato) / kSampleRate;
    for (int i = 0; i < v.unison; ++i) v.step[i] = step * v.ratio[i];
    v.subStep = 0.5 * step;
    // Cutoff rises by envmod octaves, scaled by the decaying filter envelope and the velocity:
    // envmod 2 at full velocity and envelope 1 quadruples it.
    double cutoff = s.cutoff * std::pow(2.0, s.envmod * v.filterEnv * v.velocity);
    v.filterLeft.set(cutoff, s.reso);
    v.filterRight.set(cutoff, s.reso);
}

void Synth::render(float* left, float* right, int frames, const Settings& s) {
    // filterDecay is the per-frame factor of the filter envelope, reaching 1/e after fdecay
    // seconds. The one-frame floor keeps the exponent finite when fdecay is 0.
    const double filterDecay = std::exp(-1.0 / std::max(1.0, s.fdecay * kSampleRate));
    const double drive = 1.0 + 4.0 * s.drive;
    // driveNorm rescales the tanh curve so an input of ±1 still comes out at exactly ±1.
    const double driveNorm = 1.0 / std::tanh(drive);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        for (int f = 0; f < frames; ++f) {
            // Control runs on the voice's own clock, so a note that started mid-buffer gets its
            // first update on its first frame.
            if (v.time % kControlFrames == 0) control(v, s);
            double l = 0.0, r = 0.0;
            for (int i = 0; i < v.unison; ++i) {
                double x = waveSample(s.wave, v.phase[i], v.step[i], v.noise);
                v.phase[i] = advance(v.phase[i], v.step[i]);
                l += x * v.gainLeft[i];
                r += x * v.gainRight[i];
            }
            if (s.sub > 0.0) {
                double x = s.sub * std::sin(2.0 * kPi * v.subPhase);
                v.subPhase = advance(v.subPhase, v.subStep);
                l += x;
                r += x;
            }
            l = v.filterLeft.process(l).low;
            r = v.filterRight.process(r).low;
            if (s.drive > 0.0) {
                l = std::tanh(l * drive) * driveNorm;
                r = std::tanh(r * drive) * driveNorm;
            }
            // gate counts down each frame. The envelope is released on the frame where the count
            // is 0, and only once, since the count then goes negative.
            if (v.gate-- == 0) v.amp.release();
            double a = v.amp.next() * v.velocity;
            v.filterEnv *= filterDecay;
            ++v.time;
            left[f] += float(l * a);
            right[f] += float(r * a);
            // Once the envelope has finished, the voice is freed and the rest of this buffer is
            // skipped for it.
            if (v.amp.done()) {
                v.active = false;
                break;
            }
        }
    }
}

}  // namespace musicgen
