// GLSL generation for effect passes and the mapping of compiler logs onto effect file lines.
#include "platform/effect/EffectCompiler.h"

#include <cctype>
#include <sstream>

#include "platform/device/EsClipSpace.h"

namespace platform::effect {
namespace {

using namespace platform::device;

// The vertex inputs every vertex stage sees, at the locations the device's vertex declarations use.
// Missing components read as (0, 0, 0, 1), so a three-float position arrives as a point with w = 1.
struct Attribute {
    // The usage and index pair is what attributeLocation turns into the input's layout location,
    // so it must match the pair the device's vertex declarations use for the same data.
    DeclUsage usage;
    uint8_t index;
    const char* type;
    const char* name;
};

// Every vertex stage declares all thirteen inputs, whether or not its code reads them.
const Attribute kAttributes[] = {
    {DeclUsagePosition, 0, "vec4", "inPosition"},
    {DeclUsageNormal, 0, "vec3", "inNormal"},
    {DeclUsageTexCoord, 0, "vec4", "inTexCoord0"},
    {DeclUsageTexCoord, 1, "vec4", "inTexCoord1"},
    {DeclUsageTexCoord, 2, "vec4", "inTexCoord2"},
    {DeclUsageTexCoord, 3, "vec4", "inTexCoord3"},
    {DeclUsageColor, 0, "vec4", "inColor0"},
    {DeclUsageColor, 1, "vec4", "inColor1"},
    {DeclUsageTangent, 0, "vec3", "inTangent"},
    {DeclUsageBinormal, 0, "vec3", "inBinormal"},
    {DeclUsagePSize, 0, "float", "inPSize"},
    {DeclUsageBlendWeight, 0, "vec4", "inBlendWeight"},
    {DeclUsageBlendIndices, 0, "vec4", "inBlendIndices"},
};

// Gives the GLSL uniform type for a parameter. A float array keeps "float", and stageText appends
// its "[N]". The final return covers values outside the listed cases.
const char* glslType(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Float2:
            return "vec2";
        case ParamType::Float3:
            return "vec3";
        case ParamType::Float4:
            return "vec4";
        case ParamType::Float4x4:
            return "mat4";
        case ParamType::Texture:
            return "sampler2D";
    }
    return "float";
}

// Builds one stage in this order: the version header, then the inputs or the output, then every
// parameter as a uniform, then the shared blocks and this stage's blocks in file order, then main.
// A #line before each piece makes the compiler count lines from the effect file, so its positions
// point at the file and not at the generated text.
std::string stageText(const EffectSource& source, Stage stage, const std::string& entry, int passLine,
                      GlslDialect dialect) {
    const bool es = dialect == GlslDialect::Es300;
    std::ostringstream s;
    // GLSL ES gives the fragment stage no default float precision, so the ES header sets highp for
    // floats, ints and samplers in both stages.
    s << (es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
             : "#version 450 core\n");
    if (stage == Stage::Vertex) {
        for (const Attribute& a : kAttributes) {
            s << "layout(location = " << attributeLocation(a.usage, a.index) << ") in " << a.type << " "
              << a.name << ";\n";
        }
    } else {
        // The fragment stage has one colour output at location 0, which goes to the first colour
        // attachment.
        s << "layout(location = 0) out vec4 outColor;\n";
    }
    for (const ParamDecl& p : source.params) {
        // Each uniform carries its parameter's own line, so a clash in a declaration is reported
        // where the file declares that parameter.
        s << "#line " << p.line << "\nuniform " << glslType(p.type) << " " << p.name;
        if (p.arraySize) s << "[" << p.arraySize << "]";
        s << ";\n";
    }
    for (const CodeBlock& b : source.blocks) {
        // Shared blocks go into both stages, and the other stage's blocks are left out. A function
        // in a vertex block is therefore not visible to fragment code.
        if (b.stage == Stage::Shared || b.stage == stage) s << "#line " << b.line << "\n" << b.text << "\n";
    }
    // main calls the entry with no arguments and carries the pass's line, so an error about the
    // entry (say, an unknown function) is reported at the pass declaration.
    s << "#line " << passLine << "\nvoid main() { " << entry << "();";
    // The move is placed after the entry call, so it works on the position the entry has just
    // written.
    if (es && stage == Stage::Vertex) s << " " << device::kEsClipSpaceMove;
    s << " }\n";
    return s.str();
}

// Strips spaces, tabs and carriage returns from both ends. A line made only of these becomes
// empty, and mapCompilerLog then drops it.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Advances *pos over a run of ASCII digits and stores them in *out, which may be empty. Returns
// whether any digit was read. For example, "12(5)" read from 0 gives "12" and leaves pos at 2.
bool readNumber(const std::string& text, size_t* pos, std::string* out) {
    size_t start = *pos;
    while (*pos < text.size() && std::isdigit(static_cast<unsigned char>(text[*pos]))) ++*pos;
    *out = text.substr(start, *pos - start);
    return *pos > start;
}

// Finds a position "S:L(C):" (Mesa), "S:L:" (WebGL, glslang) or "S(L) :" (other drivers) in a log line;
// gives the line, the column (may be empty), and where the match begins and ends.
bool findPosition(const std::string& line, std::string* lineNumber, std::string* column, size_t* begin,
                  size_t* end) {
    // Every digit that starts a number is tried in turn, so text before the position, such as
    // "ERROR: ", is passed over. A digit right after a letter or digit is skipped, so the "3" in
    // "vec3" or the "50" in "450" never starts a match.
    for (size_t start = 0; start < line.size(); ++start) {
        if (!std::isdigit(static_cast<unsigned char>(line[start]))) continue;
        if (start > 0 && std::isalnum(static_cast<unsigned char>(line[start - 1]))) continue;
        size_t pos = start;
        *begin = start;
        std::string sourceString;
        // The first number is the source string index. It is read only to step past it and is then
        // discarded.
        readNumber(line, &pos, &sourceString);
        if (line.compare(pos, 1, ":") == 0) {
            ++pos;
            // "0:12: msg" gives line "12" with an empty column, and end points just past the
            // second colon.
            if (readNumber(line, &pos, lineNumber) && line.compare(pos, 1, ":") == 0) {
                column->clear();
                *end = pos + 1;
                return true;
            }
            // "0:12(5): msg" gives line "12" and column "5", and end points just past "):".
            if (!lineNumber->empty() && line.compare(pos, 1, "(") == 0) {
                ++pos;
                if (readNumber(line, &pos, column) && line.compare(pos, 2, "):") == 0) {
                    *end = pos + 2;
                    return true;
                }
            }
        } else if (line.compare(pos, 1, "(") == 0) {
            // "0(12) : msg" gives line "12". Spaces are allowed between ")" and ":".
            ++pos;
            if (readNumber(line, &pos, lineNumber) && line.compare(pos, 1, ")") == 0) {
                ++pos;
                while (pos < line.size() && line[pos] == ' ') ++pos;
                if (line.compare(pos, 1, ":") == 0) {
                    column->clear();
                    *end = pos + 1;
                    return true;
                }
            }
        }
    }
    // On failure the out values may hold leftovers from partial matches. mapCompilerLog reads them
    // only after a true return.
    return false;
}

// A pass with cases names the functions of each of its programs.
std::string programName(const std::string& path, const PassDecl& pass, size_t program) {
    // For example, file "water.fx" with pass 1 gives "water.fx pass 1". If the pass has cases, the
    // chosen program's vertex and fragment function names are added, so each program's name
    // differs.
    std::string name = path + " pass " + std::to_string(pass.index);
    if (pass.programCount() > 1)
        name += ": " + pass.vertexEntry(program) + ", " + pass.fragmentEntry(program);
    return name;
}

}  // namespace

// Both stages use the functions chosen by the program index, and both use the pass line for main.
ProgramSource passProgram(const EffectSource& source, const PassDecl& pass, const std::string& path,
                          GlslDialect dialect, size_t program) {
    ProgramSource out;
    out.name = programName(path, pass, program);
    out.vertexGlsl = stageText(source, Stage::Vertex, pass.vertexEntry(program), pass.line, dialect);
    // The fragment stage is generated from the same source, but its input block is replaced by the
    // single colour output.
    out.fragmentGlsl = stageText(source, Stage::Fragment, pass.fragmentEntry(program), pass.line, dialect);
    return out;
}

// The note names the pass and the program's two functions. It is appended to every output line,
// including lines that have no position.
std::string mapCompilerLog(const std::string& log, const std::string& path, const PassDecl& pass,
                           size_t program) {
    std::string note = " (pass " + std::to_string(pass.index) + ": " + pass.vertexEntry(program) + ", " +
                       pass.fragmentEntry(program) + ")";
    // The device may start each line with the program's name; the file name replaces it.
    std::string prefix = programName(path, pass, program) + ":";
    std::ostringstream out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // The prefix is removed before trimming, so it matches only at the very start of the raw
        // log line.
        if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        line = trim(line);
        if (line.empty()) continue;
        std::string lineNumber, column;
        size_t begin = 0, end = 0;
        // For example, "ERROR: 0:12: 'x' : undeclared" with path "a.fx" becomes "a.fx:12: ERROR:
        // 'x' : undeclared" followed by the note. The text before the match stays as the lead, and
        // the text after end follows it.
        if (findPosition(line, &lineNumber, &column, &begin, &end)) {
            // WebGL puts the severity before the position: "ERROR: 0:12: ..." keeps its "ERROR:".
            std::string lead = trim(line.substr(0, begin));
            out << path << ":" << lineNumber << (column.empty() ? "" : ":" + column) << ":"
                << (lead.empty() ? "" : " " + lead) << line.substr(end) << note << "\n";
        } else {
            // A line with no position, such as a linker summary, keeps its text and gets only the
            // file name and the note.
            out << path << ": " << line << note << "\n";
        }
    }
    return out.str();
}

}  // namespace platform::effect
