#include "json/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace json {

namespace {

// Forwards the reader's events to the document, counting depth and keys on the way.
class Builder {
public:
    Builder(rapidjson::Document& doc, const ParseRules& rules) : doc_(doc), rules_(rules) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool StartObject() {
        if (!enter()) return false;
        openObjects_.push_back(objectsSeen_++);
        return doc_.StartObject();
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        // One set for the whole text: each key is prefixed with its object's
        // ordinal, so the memory follows the text's size, not its depth.
        const uint64_t object = openObjects_.back();
        std::string entry(reinterpret_cast<const char*>(&object), sizeof object);
        entry.append(s, n);
        if (!keys_.insert(std::move(entry)).second) {
            if (rules_.refuseDuplicateKeys) {
                problem_ = "Duplicate key \"" + std::string(s, n) + "\".";
                return false;
            }
            sawDuplicate_ = true;
        }
        return doc_.Key(s, n, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        openObjects_.pop_back();
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

    const std::string& problem() const { return problem_; }
    bool sawDuplicate() const { return sawDuplicate_; }

private:
    bool enter() {
        if (++depth_ > rules_.maxDepth && rules_.maxDepth != 0) {
            problem_ = "Nested deeper than " + std::to_string(rules_.maxDepth) + " levels.";
            return false;
        }
        return true;
    }

    rapidjson::Document& doc_;
    const ParseRules& rules_;
    unsigned depth_ = 0;
    uint64_t objectsSeen_ = 0;
    std::vector<uint64_t> openObjects_;
    std::unordered_set<std::string> keys_;
    std::string problem_;
    bool sawDuplicate_ = false;
};

// Of each set of equal keys keeps the last member, where it stands. Iterative,
// like the parse.
void keepLastOfDuplicates(rapidjson::Value& root) {
    std::vector<rapidjson::Value*> pending{&root};
    std::vector<bool> keep;
    while (!pending.empty()) {
        rapidjson::Value* v = pending.back();
        pending.pop_back();
        if (v->IsArray()) {
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) pending.push_back(&(*v)[i]);
            continue;
        }
        if (!v->IsObject()) continue;
        const rapidjson::SizeType n = v->MemberCount();
        auto member = [&](rapidjson::SizeType i) -> rapidjson::Value::Member& { return *(v->MemberBegin() + i); };
        {
            // The views point into the members, so they are done with before any member moves.
            std::unordered_map<std::string_view, rapidjson::SizeType> last;
            for (rapidjson::SizeType i = 0; i < n; ++i)
                last[std::string_view(member(i).name.GetString(), member(i).name.GetStringLength())] = i;
            if (last.size() == n) {
                for (rapidjson::SizeType i = 0; i < n; ++i) pending.push_back(&member(i).value);
                continue;
            }
            keep.assign(n, false);
            for (const auto& [name, index] : last) keep[index] = true;
        }
        rapidjson::SizeType kept = 0;
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (!keep[i]) continue;
            if (kept != i) {
                member(kept).name.Swap(member(i).name);
                member(kept).value.Swap(member(i).value);
            }
            ++kept;
        }
        v->EraseMember(v->MemberBegin() + kept, v->MemberEnd());
        for (rapidjson::SizeType i = 0; i < kept; ++i) pending.push_back(&member(i).value);
    }
}

template <unsigned flags>
bool parseWith(std::string_view text, rapidjson::Document& into, std::string* error, const ParseRules& rules) {
    // Explicit length: the stream ends at text.size(), and a NUL before that
    // is where the reader stops, which is checked below.
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::Reader reader;
    rapidjson::Document parsed;
    Builder builder(parsed, rules);
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document& doc) {
        (void)doc;
        result = reader.Parse<flags>(stream, builder);
        return !result.IsError();
    };
    parsed.Populate(generate);

    std::string reason;
    size_t offset = 0;
    if (result.IsError()) {
        offset = result.Offset();
        if (offset < text.size() && text[offset] == '\0') {
            reason = "A NUL byte is not allowed in JSON text.";
        } else if (result.Code() == rapidjson::kParseErrorTermination && !builder.problem().empty()) {
            reason = builder.problem();
        } else {
            reason = rapidjson::GetParseError_En(result.Code());
        }
    } else if (stream.Tell() != text.size()) {
        offset = stream.Tell();
        reason = "A NUL byte is not allowed in JSON text.";
    }
    if (!reason.empty()) {
        if (error) *error = reason + " at offset " + std::to_string(offset);
        rapidjson::Document empty;
        into.Swap(empty);
        return false;
    }
    if (builder.sawDuplicate()) keepLastOfDuplicates(parsed);
    into.Swap(parsed);
    if (error) error->clear();
    return true;
}

}  // namespace

bool parse(std::string_view text, rapidjson::Document& into, std::string* error) {
    return parse(text, into, error, ParseRules{});
}

bool parse(std::string_view text, rapidjson::Document& into, std::string* error, const ParseRules& rules) {
    constexpr unsigned kBase = rapidjson::kParseIterativeFlag;
    if (rules.refuseInvalidUtf8)
        return parseWith<kBase | rapidjson::kParseValidateEncodingFlag>(text, into, error, rules);
    return parseWith<kBase>(text, into, error, rules);
}

}  // namespace json
