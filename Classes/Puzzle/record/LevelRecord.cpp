#include "record/LevelRecord.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <utility>

namespace puzzle::record {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's isspace in the "C" locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi as the tiles used it: leading blanks, a sign, then digits; far-off
// values stop at the int range.
int toInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A tile's number: digits with at most one "-" anywhere; "" counts too.
bool tileNumber(std::string_view s) {
    int minus = 0;
    for (char c : s) {
        if (c == '-') {
            if (++minus > 1) return false;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// "-?[0-9]{1,9}": a number as the level files write it, always inside int.
bool decimal(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

bool writeScalar(JsonWriter& w, const rapidjson::Value& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            return w.Null();
        case rapidjson::kFalseType:
            return w.Bool(false);
        case rapidjson::kTrueType:
            return w.Bool(true);
        case rapidjson::kStringType:
            return w.String(v.GetString(), v.GetStringLength());
        case rapidjson::kNumberType:
            if (v.IsInt()) return w.Int(v.GetInt());
            if (v.IsUint()) return w.Uint(v.GetUint());
            if (v.IsInt64()) return w.Int64(v.GetInt64());
            if (v.IsUint64()) return w.Uint64(v.GetUint64());
            return w.Double(v.GetDouble());
        default:
            return false;
    }
}

bool writeValue(JsonWriter& w, const rapidjson::Value& root) {
    bool ok = true;
    // An explicit stack instead of Accept(): values as deep as the parser
    // allows must not exhaust the call stack.
    struct Open {
        const rapidjson::Value* value;
        rapidjson::SizeType next;
    };
    std::vector<Open> stack;
    auto enter = [&](const rapidjson::Value& v) {
        if (v.IsArray()) {
            ok = w.StartArray() && ok;
            stack.push_back({&v, 0});
        } else if (v.IsObject()) {
            ok = w.StartObject() && ok;
            stack.push_back({&v, 0});
        } else {
            ok = writeScalar(w, v) && ok;
        }
    };
    enter(root);
    while (!stack.empty()) {
        const rapidjson::Value& v = *stack.back().value;
        const rapidjson::SizeType i = stack.back().next;
        if (v.IsArray()) {
            if (i < v.Size()) {
                ++stack.back().next;
                enter(v[i]);
            } else {
                ok = w.EndArray(v.Size()) && ok;
                stack.pop_back();
            }
        } else {
            if (i < v.MemberCount()) {
                ++stack.back().next;
                const auto member = v.MemberBegin() + i;
                ok = w.Key(member->name.GetString(), member->name.GetStringLength()) && ok;
                enter(member->value);
            } else {
                ok = w.EndObject(v.MemberCount()) && ok;
                stack.pop_back();
            }
        }
    }
    return ok;
}

// The forms the level files hold, in one pass: "-?[0-9]{1,9}", alone or
// behind "b" or "d". False for any other text.
inline bool readPlain(std::string_view s, Cell& plain) {
    std::size_t i = 0;
    plain.form = Form::Decimal;
    if (!s.empty() && (s[0] == 'b' || s[0] == 'd')) {
        plain.kind = s[0] == 'b' ? Kind::Dark : Kind::Dead;
        plain.form = Form::Prefixed;
        i = 1;
    }
    const bool negative = i < s.size() && s[i] == '-';
    if (negative) ++i;
    const std::size_t first = i;
    int v = 0;
    for (; i < s.size() && i - first < 9 && isDigit(s[i]); ++i) v = v * 10 + (s[i] - '0');
    if (i != s.size() || i == first) return false;
    plain.value = negative ? -v : v;
    return true;
}

void readStart(const rapidjson::Value* selected, Record& out) {
    const int side = out.layout.side;
    // Without "initialSelected" the marker starts at row 0, column 2.
    if (!selected) {
        out.startRow = 0;
        out.startColumn = 2;
        return;
    }
    // Otherwise x 0, y 2 unless both are integers.
    int64_t x = 0;
    int64_t y = 2;
    if (!selected->IsObject()) {
        out.findings.push_back({Odd::StartNotObject});
    } else {
        // One walk: the first "x" and "y" count; any other is a duplicate.
        const rapidjson::Value* vx = nullptr;
        const rapidjson::Value* vy = nullptr;
        for (const auto& m : selected->GetObject()) {
            const std::string_view name(m.name.GetString(), m.name.GetStringLength());
            const rapidjson::Value** slot = name == "x" ? &vx : name == "y" ? &vy : nullptr;
            if (!slot) continue;
            if (*slot)
                out.findings.push_back({Odd::Duplicate});
            else
                *slot = &m.value;
        }
        if (!vx || !vy) {
            out.findings.push_back({Odd::StartLacksXY});
        } else if (!vx->IsInt() || !vy->IsInt()) {
            out.findings.push_back({Odd::StartNotIntegers});
        } else {
            x = vx->GetInt();
            y = vy->GetInt();
        }
    }
    out.startRow = rowOfY(y, side);
    out.startColumn = static_cast<int32_t>(x);
}

}  // namespace

bool Record::has(Odd what) const { return first(what) != nullptr; }

const Finding* Record::first(Odd what) const {
    for (const Finding& f : findings)
        if (f.what == what) return &f;
    return nullptr;
}

bool operator==(const Record& a, const Record& b) {
    const auto cellsEqual = [](const Layout<int>& x, const Layout<int>& y) {
        if (x.side != y.side || x.start != y.start) return false;
        for (int i = 0; i < x.cells(); ++i)
            if (x.value[i] != y.value[i] || x.kind[i] != y.kind[i]) return false;
        return true;
    };
    return cellsEqual(a.layout, b.layout) && a.startRow == b.startRow && a.startColumn == b.startColumn &&
           a.length == b.length && a.contents == b.contents && a.number == b.number && a.par == b.par &&
           a.solution == b.solution && a.leading == b.leading && a.trailing == b.trailing &&
           a.findings == b.findings;
}

bool isNumberText(std::string_view text) { return tileNumber(text); }

Cell readValueString(std::string_view s) {
    Cell plain;
    if (readPlain(s, plain)) return plain;
    Cell cell;
    if (tileNumber(s)) {
        cell.value = toInt(s);
        cell.form = decimal(s) ? Form::Decimal : Form::Loose;
        return cell;
    }
    // Any other text: its first letter goes, and a "b" anywhere makes a
    // dark cell, else a "d" a dead one.
    if (s.find('b') != std::string_view::npos)
        cell.kind = Kind::Dark;
    else if (s.find('d') != std::string_view::npos)
        cell.kind = Kind::Dead;
    const std::string_view rest = s.substr(1);
    cell.value = toInt(rest);
    cell.form = (s[0] == 'b' || s[0] == 'd') && decimal(rest) ? Form::Prefixed : Form::Loose;
    return cell;
}

Cell readCell(const rapidjson::Value& element) {
    if (element.IsString())
        return readValueString(std::string_view(element.GetString(), element.GetStringLength()));
    if (element.IsInt()) return Cell{element.GetInt(), Kind::Light, Form::Int};
    return Cell{0, Kind::Light, Form::None};
}

Record read(const rapidjson::Value& object, ElementSink* sink) {
    Record out;
    out.layout.side = 3;
    out.layout.start = 2;
    if (!object.IsObject()) {
        out.findings.push_back({Odd::NotAnObject});
        return out;
    }
    // One walk over the members; of a name given twice the first counts.
    const rapidjson::Value* number = nullptr;
    const rapidjson::Value* contents = nullptr;
    const rapidjson::Value* par = nullptr;
    const rapidjson::Value* solution = nullptr;
    const rapidjson::Value* selected = nullptr;
    bool sawKnown = false;
    for (const auto& member : object.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value** slot = name == "number"            ? &number
                                        : name == "contents"        ? &contents
                                        : name == "par"             ? &par
                                        : name == "solution"        ? &solution
                                        : name == "initialSelected" ? &selected
                                                                    : nullptr;
        if (slot) {
            sawKnown = true;
            if (*slot)
                out.findings.push_back({Odd::Duplicate});
            else
                *slot = &member.value;
            continue;
        }
        Member kept{std::string(name), std::string()};
        // A value with no JSON text (an infinity) is kept as null.
        if (!compactJson(member.value, kept.json)) kept.json = "null";
        (sawKnown ? out.trailing : out.leading).push_back(std::move(kept));
    }

    if (number) {
        if (number->IsInt())
            out.number = number->GetInt();
        else
            out.findings.push_back({Odd::NumberNotInteger});
    }

    if (!contents) {
        out.findings.push_back({Odd::NoContents});
    } else if (!contents->IsArray()) {
        out.findings.push_back({Odd::ContentsNotArray});
    } else {
        const rapidjson::SizeType n = contents->Size();
        out.length = n;
        if (n != 9 && n != 16 && n != 25) out.findings.push_back({Odd::ContentsLength});
        if (sink)
            sink->contents(*contents);
        else
            out.contents.reserve(n);
        const int side = Record::sideFor(n);
        const rapidjson::SizeType played = static_cast<rapidjson::SizeType>(side * side);
        // The layout cell of the element, walked without dividing: element 0
        // is the top-left cell.
        int row = side - 1;
        int column = 0;
        for (rapidjson::SizeType e = 0; e < n; ++e) {
            const rapidjson::Value& raw = (*contents)[e];
            Cell cell{0, Kind::Light, Form::Int};
            if (raw.IsInt())
                cell.value = raw.GetInt();
            else if (!raw.IsString() ||
                     !readPlain(std::string_view(raw.GetString(), raw.GetStringLength()), cell))
                cell = readCell(raw);
            if (cell.form == Form::Loose) out.findings.push_back({Odd::CellLoose, static_cast<int>(e)});
            if (cell.form == Form::None)
                out.findings.push_back({Odd::CellNotIntOrString, static_cast<int>(e)});
            // The elements past the board are not played.
            if (e < played) {
                const int i = row * side + column;
                out.layout.value[i] = cell.value;
                out.layout.kind[i] = cell.kind;
                if (++column == side) {
                    column = 0;
                    --row;
                }
            }
            if (!sink) out.contents.push_back(cell);
        }
    }

    // Cells past the end of "contents" read 0.
    const int side = Record::sideFor(out.length);
    Layout<int>& l = out.layout;
    l.side = side;
    readStart(selected, out);
    const bool inside =
        out.startRow >= 0 && out.startColumn >= 0 && out.startRow < side && out.startColumn < side;
    l.start = inside ? out.startRow * side + out.startColumn : -1;
    if (!inside) out.findings.push_back({Odd::StartOutside});

    if (par) {
        if (par->IsInt())
            out.par = par->GetInt();
        else
            out.findings.push_back({Odd::ParNotInteger});
    }
    if (solution) {
        if (solution->IsString())
            out.solution.emplace(solution->GetString(), solution->GetStringLength());
        else
            out.findings.push_back({Odd::SolutionNotString});
    }
    return out;
}

std::string write(const Record& r) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    auto raw = [&](const Member& m) {
        w.Key(m.name.data(), static_cast<rapidjson::SizeType>(m.name.size()));
        w.RawValue(m.json.data(), m.json.size(), rapidjson::kObjectType);
    };
    w.StartObject();
    for (const Member& m : r.leading) raw(m);
    if (r.number) {
        w.Key("number");
        w.Int(*r.number);
    }
    const Layout<int>& l = r.layout;
    const int side = l.side;
    w.Key("contents");
    w.StartArray();
    char text[16];
    for (int e = 0; e < l.cells(); ++e) {
        const int cell = cellOfElement(e, side);
        if (l.kind[cell] == Kind::Light) {
            w.Int(l.value[cell]);
            continue;
        }
        text[0] = l.kind[cell] == Kind::Dark ? 'b' : 'd';
        const std::string digits = std::to_string(l.value[cell]);
        digits.copy(text + 1, digits.size());
        w.String(text, static_cast<rapidjson::SizeType>(digits.size() + 1));
    }
    w.EndArray();
    const int32_t row = l.start >= 0 ? l.start / side : r.startRow;
    const int32_t column = l.start >= 0 ? l.start % side : r.startColumn;
    w.Key("initialSelected");
    w.StartObject();
    w.Key("x");
    w.Int(column);
    w.Key("y");
    w.Int64(yOfRow(row, side));
    w.EndObject();
    if (r.par) {
        w.Key("par");
        w.Int(*r.par);
    }
    if (r.solution) {
        w.Key("solution");
        w.String(r.solution->data(), static_cast<rapidjson::SizeType>(r.solution->size()));
    }
    for (const Member& m : r.trailing) raw(m);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool compactJson(const rapidjson::Value& value, std::string& out) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    const bool ok = writeValue(w, value);
    out.assign(buffer.GetString(), buffer.GetSize());
    return ok;
}

}  // namespace puzzle::record
