// Reads the text of an effect file into an EffectSource, with errors that name the file and line.
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/effect/EffectSource.h"
#include "platform/effect/RenderStateNames.h"
#include "platform/text/CNumbers.h"

namespace platform::effect {
namespace {

// One token of the declaration language; GLSL blocks are cut out raw by the parser, not tokenised.
struct Token {
    // End also stands for every token read after an error, because next returns an empty End token
    // once ok_ is false.
    enum Kind { End, Word, Number, Punct } kind = End;
    std::string text;
    // The line the token starts on. Every error about the token reports this line.
    int line = 0;
};

// The most functions a stage of a pass may choose from.
constexpr size_t kMaxCases = 8;

// A recursive-descent reader over text and path, both held by reference, so both must outlive the
// parser. pos_ and line_ are the shared cursor. The first fail() stops the whole parse: ok_ turns
// false, next() returns End from then on, and every loop that tests ok_ or waits for a token ends.
class Parser {
  public:
    Parser(const std::string& text, const std::string& path) : text_(text), path_(path) {}

    // Each declaration keyword goes to its own parser, which reads up to and including its
    // terminator. The loop ends at End or at the first error.
    bool parse(EffectSource* out) {
        out_ = out;
        bool declared = false;
        while (ok_) {
            Token t = next();
            if (t.kind == Token::End) break;
            declared = true;
            if (t.kind != Token::Word) {
                fail(t.line, "expected a declaration, found '" + t.text + "'");
            } else if (t.text == "float" || t.text == "float2" || t.text == "float3" || t.text == "float4" ||
                       t.text == "float4x4") {
                parseParam(t);
            } else if (t.text == "texture") {
                parseTexture(t);
            } else if (t.text == "shared" || t.text == "vertex" || t.text == "fragment") {
                parseBlock(t);
            } else if (t.text == "technique") {
                parseTechnique(t);
            } else {
                fail(t.line, "unknown declaration '" + t.text + "'");
            }
        }
        // An empty file (a save cut short, a wrong file emptied) would be an effect that draws nothing.
        if (!declared) fail(1, "the file is empty: an effect declares parameters, code or a technique");
        // Conditions are checked only after the whole file is read, because a technique may name a
        // parameter declared below it.
        if (ok_) checkConditions();
        return ok_;
    }

    const std::string& errors() const { return errors_; }

  private:
    // Only the first error is kept. Calls after ok_ is false do nothing, so errors_ holds a single
    // "path:line: error: ..." line.
    void fail(int line, const std::string& message) {
        if (!ok_) return;
        ok_ = false;
        errors_ = path_ + ":" + std::to_string(line) + ": error: " + message + "\n";
    }

    // Skips white space and both kinds of comments, counting lines.
    void skipSpace() {
        // Only '\n' advances line_. A lone '\r' is skipped as white space and not counted. A "//"
        // comment stops in front of its newline, so the newline branch still counts it.
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.compare(pos_, 2, "/*") == 0) {
                int startLine = line_;
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string::npos) {
                    // An unclosed block comment fails at the line where it opened and moves the
                    // cursor to the end of the text.
                    fail(startLine, "comment is not closed");
                    pos_ = text_.size();
                    return;
                }
                // Newlines inside the comment are counted, so tokens after it keep their true
                // lines.
                for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    Token next() {
        skipSpace();
        Token t;
        t.line = line_;
        // After an error, or at the end of the text, next returns End with the current line, and
        // this unwinds every parsing loop.
        if (!ok_ || pos_ >= text_.size()) return t;
        char c = text_[pos_];
        size_t start = pos_;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            t.kind = Token::Word;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            ++pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                    ((text_[pos_] == '-' || text_[pos_] == '+') &&
                     (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
                ++pos_;
            t.kind = Token::Number;
        } else {
            // Any other character is a one-character Punct token. "<=" therefore arrives as "<"
            // then "=", and parseCondition joins the two.
            ++pos_;
            t.kind = Token::Punct;
        }
        t.text = text_.substr(start, pos_ - start);
        return t;
    }

    // Reads one token, then rewinds pos_ and line_. An error raised during that read, such as an
    // unclosed comment, stays recorded.
    Token peek() {
        size_t pos = pos_;
        int line = line_;
        Token t = next();
        pos_ = pos;
        line_ = line;
        return t;
    }

    // The token is consumed even when it does not match.
    bool expect(const char* punct, const std::string& context) {
        Token t = next();
        if (t.kind == Token::Punct && t.text == punct) return true;
        fail(t.line, std::string("expected '") + punct + "' " + context + ", found " + describe(t));
        return false;
    }

    static std::string describe(const Token& t) {
        return t.kind == Token::End ? std::string("the end of the file") : "'" + t.text + "'";
    }

    // When line is given, it receives the token's line even if the token is not a word.
    bool name(const std::string& what, std::string* out, int* line = nullptr) {
        Token t = next();
        if (line) *line = t.line;
        if (t.kind == Token::Word) {
            *out = t.text;
            return true;
        }
        fail(t.line, "expected " + what + ", found " + describe(t));
        return false;
    }

    // The whole token text must convert and the token must be a Number, so "3x" or a word fails.
    bool number(const Token& t, float* out) {
        char* end = nullptr;
        float v = platform::text::strtofC(t.text.c_str(), &end);
        if (t.kind == Token::Number && end && *end == '\0') {
            *out = v;
            return true;
        }
        fail(t.line, "expected a number, found " + describe(t));
        return false;
    }

    // The token must start with a digit, which refuses "-1" and "+1" even though strtoul would
    // take them. The cap keeps the value within uint32_t.
    bool unsignedNumber(const Token& t, uint32_t* out) {
        char* end = nullptr;
        unsigned long v = std::strtoul(t.text.c_str(), &end, 10);
        if (t.kind == Token::Number && std::isdigit(static_cast<unsigned char>(t.text[0])) && end &&
            *end == '\0' && v <= 0xFFFFFFFFul) {
            *out = static_cast<uint32_t>(v);
            return true;
        }
        fail(t.line, "expected a whole number, found " + describe(t));
        return false;
    }

    // Float and texture parameters share one name space. A repeated name fails at the new
    // declaration and cites the first one's line.
    bool declareName(const std::string& name, int line) {
        for (const ParamDecl& p : out_->params) {
            if (p.name == name) {
                fail(line, "parameter '" + name + "' is already declared on line " + std::to_string(p.line));
                return false;
            }
        }
        return true;
    }

    // float|float2|float3|float4|float4x4 name ([N])? (= value)? ;
    void parseParam(const Token& type) {
        ParamDecl p;
        p.line = type.line;
        // parse passes only the five float keywords here, so any keyword that is not one of the
        // first four is float4x4.
        p.type = type.text == "float"    ? ParamType::Float
                 : type.text == "float2" ? ParamType::Float2
                 : type.text == "float3" ? ParamType::Float3
                 : type.text == "float4" ? ParamType::Float4
                                         : ParamType::Float4x4;
        if (!name("a parameter name", &p.name) || !declareName(p.name, p.line)) return;
        Token t = next();
        if (t.kind == Token::Punct && t.text == "[") {
            if (p.type != ParamType::Float) {
                fail(t.line, "only float parameters can be arrays");
                return;
            }
            // The size is the token after "["; 0 is refused just below, and the upper bound is
            // 1024.
            if (!unsignedNumber(next(), &p.arraySize)) return;
            if (p.arraySize == 0 || p.arraySize > 1024) {
                fail(t.line, "array size of '" + p.name + "' must be 1 to 1024");
                return;
            }
            if (!expect("]", "after the array size")) return;
            t = next();
        }
        // Values start as zeros once the array size is known. For example, "float w[3];" gives {0,
        // 0, 0} and "float4x4 m;" gives 16 zeros.
        p.initial.assign(floatCount(p), 0.0f);
        if (t.kind == Token::Punct && t.text == "=") {
            if (!parseValues(&p)) return;
            t = next();
        }
        // The parameter is added only after its ';' is read, so a declaration that fails adds
        // nothing.
        if (!(t.kind == Token::Punct && t.text == ";")) {
            fail(t.line, "expected ';' after parameter '" + p.name + "', found " + describe(t));
            return;
        }
        out_->params.push_back(p);
    }

    // A single number, or {a, b, ...} with exactly as many numbers as the parameter holds.
    bool parseValues(ParamDecl* p) {
        Token t = next();
        std::vector<float> values;
        // A trailing comma, as in "{1, 2,}", fails: number() then meets "}".
        if (t.kind == Token::Punct && t.text == "{") {
            while (true) {
                float v;
                if (!number(next(), &v)) return false;
                values.push_back(v);
                Token sep = next();
                if (sep.kind == Token::Punct && sep.text == "}") break;
                if (!(sep.kind == Token::Punct && sep.text == ",")) {
                    fail(sep.line,
                         "expected ',' or '}' in the value of '" + p->name + "', found " + describe(sep));
                    return false;
                }
            }
        } else {
            float v;
            if (!number(t, &v)) return false;
            values.push_back(v);
        }
        // The count must match exactly. "float3 c = 1;" fails with "holds 3 value(s), 1 given",
        // reported at the first token of the value. A bare number fits only a plain float or a
        // float[1].
        if (values.size() != p->initial.size()) {
            fail(t.line, "'" + p->name + "' holds " + std::to_string(p->initial.size()) + " value(s), " +
                             std::to_string(values.size()) + " given");
            return false;
        }
        p->initial = values;
        return true;
    }

    // texture name ({ setting = value; ... })? ;?
    void parseTexture(const Token& keyword) {
        ParamDecl p;
        p.type = ParamType::Texture;
        p.line = keyword.line;
        if (!name("a texture name", &p.name) || !declareName(p.name, p.line)) return;
        Token t = next();
        if (t.kind == Token::Punct && t.text == "{") {
            // Each setting reads "key = word;". Values are words only, so a numeric value fails in
            // name().
            while (ok_) {
                Token key = next();
                if (key.kind == Token::Punct && key.text == "}") break;
                if (key.kind != Token::Word) {
                    fail(key.line, "expected a sampler setting or '}', found " + describe(key));
                    return;
                }
                std::string value;
                if (!expect("=", "after '" + key.text + "'") ||
                    !name("a value for '" + key.text + "'", &value) ||
                    !expect(";", "after the value of '" + key.text + "'"))
                    return;
                // Settings apply in order, and later ones override earlier ones. For example,
                // "filter = linear; magfilter = point;" leaves min linear and mag point.
                applySamplerSetting(key, value, &p.sampler);
            }
            // The ';' after the closing brace is optional.
            if (peek().text == ";") next();
        } else if (!(t.kind == Token::Punct && t.text == ";")) {
            fail(t.line, "expected '{' or ';' after texture '" + p.name + "', found " + describe(t));
            return;
        }
        // Checked because the settings loop also ends when applySamplerSetting records an error.
        if (ok_) out_->params.push_back(p);
    }

    // Fields that no setting names keep the values the ParamDecl's sampler already has.
    void applySamplerSetting(const Token& key, const std::string& value, device::SamplerState* s) {
        using namespace device;
        static const std::map<std::string, TextureFilter> filters = {
            {"none", TextureFilterNone}, {"point", TextureFilterPoint}, {"linear", TextureFilterLinear}};
        static const std::map<std::string, TextureAddress> addresses = {{"wrap", TextureAddressWrap},
                                                                        {"mirror", TextureAddressMirror},
                                                                        {"clamp", TextureAddressClamp},
                                                                        {"border", TextureAddressBorder}};
        const std::string& k = key.text;
        // "filter" sets both the min and mag filters, and "address" sets both U and V. The others
        // set one field each.
        bool isFilter = k == "filter" || k == "minfilter" || k == "magfilter" || k == "mipfilter";
        bool isAddress = k == "address" || k == "addressu" || k == "addressv";
        if (!isFilter && !isAddress) {
            fail(key.line, "unknown sampler setting '" + k +
                               "' (filter, minfilter, magfilter, mipfilter, address, addressu, addressv)");
            return;
        }
        if (isFilter) {
            auto it = filters.find(value);
            // Only the mip filter may be "none": the others always sample something.
            if (it == filters.end() || (it->second == TextureFilterNone && k != "mipfilter")) {
                fail(key.line, "'" + value + "' is not a value for '" + k + "'");
                return;
            }
            if (k == "filter" || k == "minfilter") s->minFilter = it->second;
            if (k == "filter" || k == "magfilter") s->magFilter = it->second;
            if (k == "mipfilter") s->mipFilter = it->second;
        } else {
            auto it = addresses.find(value);
            if (it == addresses.end()) {
                fail(key.line, "'" + value + "' is not a value for '" + k + "'");
                return;
            }
            // "address" and "addressu" set U. "address" and "addressv" set V.
            if (k != "addressv") s->addressU = it->second;
            if (k != "addressu") s->addressV = it->second;
        }
    }

    // shared|vertex|fragment { GLSL }: the text up to the matching brace, skipping GLSL comments.
    void parseBlock(const Token& keyword) {
        // The block's text starts right after "{". b.line is the line holding that brace, so the
        // #line that stageText writes numbers the block's first, partial line correctly.
        if (!expect("{", "after '" + keyword.text + "'")) return;
        CodeBlock b;
        b.stage = keyword.text == "shared"   ? Stage::Shared
                  : keyword.text == "vertex" ? Stage::Vertex
                                             : Stage::Fragment;
        b.line = line_;
        size_t start = pos_;
        int depth = 1;
        // Braces are counted to find the matching "}". Comments are skipped so that braces in them
        // do not count, but they stay in the text, because start does not move.
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') ++line_;
            if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            if (text_.compare(pos_, 2, "/*") == 0) {
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string::npos) break;
                for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
                pos_ = end + 2;
                continue;
            }
            ++pos_;
            if (c == '{') ++depth;
            if (c == '}' && --depth == 0) {
                // pos_ is already past the closing brace, so the brace is left out of the text.
                b.text = text_.substr(start, pos_ - 1 - start);
                out_->blocks.push_back(b);
                return;
            }
        }
        fail(keyword.line, "the " + keyword.text + " block has no closing '}'");
    }

    // technique name { pass N { vertex = f; fragment = g; State = value; } ... }
    void parseTechnique(const Token& keyword) {
        if (out_->hasTechnique) {
            fail(keyword.line,
                 "an effect has one technique; the first is on line " + std::to_string(out_->technique.line));
            return;
        }
        TechniqueDecl tech;
        tech.line = keyword.line;
        if (!name("a technique name", &tech.name) || !expect("{", "after the technique name")) return;
        // Passes are kept by index so they may be written in any order. The map is then walked in
        // ascending order and must hold exactly 0..n-1. For example, passes 1 and 0 are stored as
        // 0, 1, while passes 0 and 2 fail at pass 2 with "pass 1 is missing".
        std::map<uint32_t, PassDecl> passes;
        while (ok_) {
            Token t = next();
            if (t.kind == Token::Punct && t.text == "}") break;
            if (!(t.kind == Token::Word && t.text == "pass")) {
                fail(t.line, "expected 'pass' or '}' in technique '" + tech.name + "', found " + describe(t));
                return;
            }
            PassDecl pass;
            pass.line = t.line;
            if (!unsignedNumber(next(), &pass.index) || !parsePassBody(&pass)) return;
            // The duplicate check comes after the body is parsed, so it is reached only when both
            // bodies are well formed.
            if (passes.count(pass.index)) {
                fail(pass.line, "pass " + std::to_string(pass.index) + " is already declared on line " +
                                    std::to_string(passes[pass.index].line));
                return;
            }
            passes[pass.index] = pass;
        }
        if (!ok_) return;
        // A technique with no passes is accepted, and its pass list stays empty.
        for (auto& [index, pass] : passes) {
            if (index != tech.passes.size()) {
                fail(pass.line, "passes are numbered from 0 without gaps; pass " +
                                    std::to_string(tech.passes.size()) + " is missing");
                return;
            }
            tech.passes.push_back(pass);
        }
        out_->hasTechnique = true;
        out_->technique = tech;
    }

    bool parsePassBody(PassDecl* pass) {
        std::string label = "pass " + std::to_string(pass->index);
        if (!expect("{", "after '" + label + "'")) return false;
        while (ok_) {
            Token key = next();
            if (key.kind == Token::Punct && key.text == "}") break;
            if (key.kind != Token::Word) {
                fail(key.line, "expected a pass setting or '}' in " + label + ", found " + describe(key));
                return false;
            }
            if (!expect("=", "after '" + key.text + "'")) return false;
            // Setting "vertex" or "fragment" a second time replaces the earlier list, because
            // parseCases clears it first.
            if (key.text == "vertex" || key.text == "fragment") {
                if (!parseCases(key.text, key.text == "vertex" ? &pass->vertex : &pass->fragment))
                    return false;
            } else {
                // The value token is taken whatever its kind, and renderStateValue decides whether
                // it fits the state. The same state may be set twice, and both settings are kept
                // in order.
                Token value = next();
                RenderStateSetting s;
                s.line = key.line;
                if (!renderStateByName(key.text, &s.state)) {
                    fail(key.line, "unknown pass setting '" + key.text + "'");
                    return false;
                }
                if (!renderStateValue(s.state, value.text, &s.value)) {
                    fail(value.line, "'" + value.text + "' is not a value for '" + key.text + "'");
                    return false;
                }
                pass->states.push_back(s);
            }
            if (!expect(";", "after the value of '" + key.text + "'")) return false;
        }
        // Both stages are required whatever else the pass sets.
        if (pass->vertex.empty() || pass->fragment.empty()) {
            fail(pass->line, label + " needs both 'vertex = ...;' and 'fragment = ...;'");
            return false;
        }
        return true;
    }

    // f | f when condition, ..., g: the stage's functions, each but the last with the condition that picks
    // it.
    bool parseCases(const std::string& stage, std::vector<StageCase>* cases) {
        // Cleared here, so a repeated stage setting keeps only its last list.
        cases->clear();
        while (true) {
            StageCase c;
            if (!name("a function name for '" + stage + "'", &c.entry)) return false;
            Token t = peek();
            bool conditional = t.kind == Token::Word && t.text == "when";
            if (conditional) {
                next();
                if (!parseCondition(&c.condition)) return false;
            }
            cases->push_back(c);
            // Every pair of a vertex and a fragment case is a program compiled at load: a few cases a
            // stage is what a pass needs, and a bound keeps a hostile file from asking for thousands.
            if (cases->size() > kMaxCases) {
                fail(t.line, "'" + stage + "' has more than " + std::to_string(kMaxCases) + " cases");
                return false;
            }
            t = peek();
            // For example, "a when x > 1, b" gives a conditional a and a fallback b. "a, b" fails
            // at the comma, because a has no condition. "a when x > 1" fails, because the last
            // function may not have one.
            if (!(t.kind == Token::Punct && t.text == ",")) {
                if (conditional) {
                    fail(c.condition.line, "the last function of '" + stage +
                                               "' takes no condition: it is drawn when no other one's holds");
                    return false;
                }
                return true;
            }
            next();
            if (!conditional) {
                fail(t.line, "'" + c.entry + "' needs a condition ('when ...'): only the last function of '" +
                                 stage + "' goes without one");
                return false;
            }
        }
    }

    // name OP number (OP one of < <= > >= == !=) or orthographic(name).
    bool parseCondition(CaseCondition* condition) {
        Token subject = next();
        condition->line = subject.line;
        if (subject.kind != Token::Word) {
            fail(subject.line, "expected a condition after 'when', found " + describe(subject));
            return false;
        }
        // "orthographic" is a condition keyword only when "(" follows it. Otherwise it is read as
        // the name of a parameter to compare.
        if (subject.text == "orthographic" && peek().text == "(") {
            next();
            condition->kind = CaseCondition::Kind::Orthographic;
            return name("a matrix parameter in 'orthographic(...)'", &condition->parameter) &&
                   expect(")", "after the matrix of 'orthographic('");
        }
        condition->kind = CaseCondition::Kind::Compare;
        condition->parameter = subject.text;
        Token op = next();
        std::string text = op.kind == Token::Punct ? op.text : std::string();
        // Two Punct tokens are joined, so "<" and "=" become "<=", and "=" and "=" become "==". A
        // lone "=" is not in the table, so "x = 1" fails.
        if ((text == "<" || text == ">" || text == "=" || text == "!") && peek().text == "=")
            text += next().text;
        using Op = CaseCondition::Op;
        static const std::map<std::string, Op> ops = {{"<", Op::Less},    {"<=", Op::LessEqual},
                                                      {">", Op::Greater}, {">=", Op::GreaterEqual},
                                                      {"==", Op::Equal},  {"!=", Op::NotEqual}};
        auto it = ops.find(text);
        if (it == ops.end()) {
            fail(op.line,
                 "expected one of < <= > >= == != after '" + subject.text + "', found " + describe(op));
            return false;
        }
        condition->op = it->second;
        // The compared value is any number the tokenizer reads, for example "when blur >= 0.5".
        return number(next(), &condition->value);
    }

    // Every condition names a parameter of the right kind: a float one to compare, a matrix for
    // orthographic(...). Parameters may be declared after the technique, so this runs at the end.
    void checkConditions() {
        // Stops at the first condition that fails, because only one error is kept.
        for (const PassDecl& pass : out_->technique.passes) {
            for (const std::vector<StageCase>* cases : {&pass.vertex, &pass.fragment}) {
                for (const StageCase& c : *cases) {
                    if (c.condition.kind != CaseCondition::Kind::Always && !checkCondition(c.condition))
                        return;
                }
            }
        }
    }

    // Looks at the first parameter with the name. A comparison accepts any parameter that is
    // neither a texture nor a float4x4, which includes float arrays and vectors.
    bool checkCondition(const CaseCondition& condition) {
        const std::string& name = condition.parameter;
        for (const ParamDecl& p : out_->params) {
            if (p.name != name) continue;
            bool matrix = condition.kind == CaseCondition::Kind::Orthographic;
            if (matrix && p.type != ParamType::Float4x4) {
                fail(condition.line, "orthographic(" + name + ") needs a float4x4 parameter");
                return false;
            }
            if (!matrix && (p.type == ParamType::Texture || p.type == ParamType::Float4x4)) {
                fail(condition.line, "a condition compares a float parameter; '" + name + "' is not one");
                return false;
            }
            return true;
        }
        fail(condition.line, "the condition names '" + name + "', which is not a parameter of the effect");
        return false;
    }

    // References to parseEffect's arguments. The Parser is local to that call, so both outlive it.
    const std::string& text_;
    const std::string& path_;
    size_t pos_ = 0;
    // Lines count from 1, the numbering editors and compiler logs use.
    int line_ = 1;
    bool ok_ = true;
    std::string errors_;
    EffectSource* out_ = nullptr;
};

}  // namespace

uint32_t floatCount(const ParamDecl& param) {
    switch (param.type) {
        case ParamType::Float:
            // arraySize 0 means the parameter is not an array, so it holds one float.
            return param.arraySize ? param.arraySize : 1;
        case ParamType::Float2:
            return 2;
        case ParamType::Float3:
            return 3;
        case ParamType::Float4:
            return 4;
        case ParamType::Float4x4:
            return 16;
        case ParamType::Texture:
            // Textures hold no floats, so their initial value stays empty.
            return 0;
    }
    return 0;
}

bool parseEffect(const std::string& text, const std::string& path, EffectSource* out, std::string* errors) {
    *out = EffectSource();
    Parser parser(text, path);
    if (parser.parse(out)) return true;
    // errors is optional and is written only on failure.
    if (errors) *errors = parser.errors();
    return false;
}

}  // namespace platform::effect
