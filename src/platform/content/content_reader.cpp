/*
 * Converts parsed JSON into Values shaped by a type description, throwing a LoadFailure when the
 * two do not match. Convert is the centre: it recurses through lists and records, extending the
 * JSON path used in errors, and hands references to the virtual Reference and call lists to
 * ConvertCalls. A call's argument comes back into Convert once its target is known, tried against
 * one overload after another. Object references are looked up among the roots in FileContext, so
 * the objects must be built before the fields that name them are converted.
 */
#include "platform/content/content_reader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/files/json_reader.h"
#include "platform/files/read_file.h"

namespace bb::content_detail {

namespace fs = std::filesystem;

// Empty parts are left out together with their separator: file "a.json" and path "objects[2].name"
// give "a.json: objects[2].name: message", an empty path gives "a.json: message".
[[noreturn]] void Throw(const FileContext& f, const std::string& path, const std::string& message) {
    std::string text;
    if (!f.file.empty())
        text = f.file + ": ";
    if (!path.empty())
        text += path + ": ";
    throw LoadFailure{text + message};
}

// At the top of a document the path is empty, and the key then stands alone instead of starting
// with a dot.
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

[[noreturn]] void Expected(const FileContext& f, const std::string& path, const std::string& what,
                           const json& got) {
    Throw(f, path, "expected " + what + ", got " + DescribeJson(got));
}

// A relative path of content: segments without ".", ".." or empties, no backslashes.
bool IsContentPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets the loop see the empty segment after a trailing slash: for "a/" start becomes 2,
    // equal to the size, where substr still returns an empty view, and the path is refused.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string_view seg =
            p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// "levels/level03" gives "level03"; a path without a slash comes back whole. An extension is not
// removed.
std::string Stem(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Display(const fs::path& p) {
    return p.lexically_normal().string();
}

bool ReadText(const fs::path& p, std::string& out) {
    // Far past what a content file may hold (ParseJson says so), but not all of a huge file.
    Result<std::string> text = ReadRegularFile(p.string(), 64u << 20);
    if (!text)
        return false;
    // The output is touched only on success; after a false return it still holds what the caller
    // put there.
    out = std::move(text.value());
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr cuts the length to what s has, so an s shorter than the prefix compares unequal
    // instead of reading past its end.
    return s.substr(0, prefix.size()) == prefix;
}

// Stops at the first unknown key in file order. The value must already be known to be an object,
// because it.key() is valid only there.
void CheckKeys(const json& j, const FileContext& f, const std::string& path,
               std::initializer_list<const char*> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (known)
            continue;
        std::string list;
        for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        Throw(f, Join(path, it.key()),
              "unknown key '" + it.key() + "' (" + what + " has " + list + ")");
    }
}

// ---- Reading ----------------------------------------------------------------------------------

const json& ContentReader::Parse(std::string_view text, const std::string& file) {
    Result<json> doc = ParseOrderedJson(text, file);
    if (!doc)
        throw LoadFailure{doc.error()};
    // A deque keeps references to its elements valid when more are pushed at the end. The returned
    // reference, and the PendingFields pointers into the document, therefore survive the parsing
    // of further files.
    docs_.push_back(std::move(doc.value()));
    return docs_.back();
}

float ContentReader::ReadNumber(const json& j, const FileContext& f, const std::string& path) {
    if (!j.is_number())
        Expected(f, path, "a number", j);
    double d = j.get<double>();
    // Checked as a double before narrowing: 1e39 is finite as a double but past FLT_MAX, and
    // casting it to float would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
        Expected(f, path, "a float in range", j);
    return static_cast<float>(d);
}

Vector3 ContentReader::ReadVector3(const json& j, const FileContext& f, const std::string& path) {
    if (!j.is_array() || j.size() != 3)
        Expected(f, path, "a 3-vector [x, y, z]", j);
    // A braced list is evaluated left to right, so with several bad components the error names the
    // first.
    return {ReadNumber(j[0], f, Index(path, 0)), ReadNumber(j[1], f, Index(path, 1)),
            ReadNumber(j[2], f, Index(path, 2))};
}

Color ContentReader::ReadColor(const json& j, const FileContext& f, const std::string& path) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9')
                return ch - '0';
            if (ch >= 'a' && ch <= 'f')
                return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F')
                return ch - 'A' + 10;
            return -1;
        };
        // The length check also keeps s[i + 1] in bounds, since the digits after '#' come in
        // pairs. "#FF8000" is read at i = 1, 3 and 5 into ch[0] to ch[2] as 255/255 = 1, 128/255 =
        // about 0.502 and 0; ch[3] keeps its preset 1, so six digits mean opaque. A bad digit
        // clears ok and leads to the error at the end.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float ch[4] = {0.f, 0.f, 0.f, 1.f};
        for (size_t i = 1; ok && i < s.size(); i += 2) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            ok = hi >= 0 && lo >= 0;
            if (ok)
                ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        if (ok)
            return {ch[0], ch[1], ch[2], ch[3]};
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Color c;
        c.r = ReadNumber(j[0], f, Index(path, 0));
        c.g = ReadNumber(j[1], f, Index(path, 1));
        c.b = ReadNumber(j[2], f, Index(path, 2));
        if (j.size() == 4)
            c.a = ReadNumber(j[3], f, Index(path, 3));
        return c;
    }
    Expected(f, path, "a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"",
             j);
}

// Recurses for lists and records, so nested errors carry the full path. Each case returns or
// throws, and there is no coercion between kinds such as string to number.
Value ContentReader::Convert(const json& j, const TypeDesc& d, const std::string& path,
                             const FileContext& f) {
    switch (d.kind) {
        case FieldKind::None:
            if (!j.is_null())
                Expected(f, path, "null (no value)", j);
            return Value();
        case FieldKind::Bool:
            if (!j.is_boolean())
                Expected(f, path, "a bool", j);
            return Value(j.get<bool>());
        case FieldKind::Int: {
            if (!j.is_number_integer())
                Expected(f, path, "an int", j);
            // The JSON library stores non-negative integers as unsigned, so each sign is compared
            // in its own type; reading a huge unsigned value as signed could wrap it into range.
            // 2147483648 is refused here, while 3.0 was already refused above because it is parsed
            // as a float.
            if (j.is_number_unsigned()
                    ? j.get<unsigned long long>() > INT_MAX
                    : (j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX))
                Expected(f, path, "an int in range", j);
            return Value(j.get<int>());
        }
        case FieldKind::Float: {
            if (!j.is_number())
                Expected(f, path, "a float", j);
            return Value(ReadNumber(j, f, path));
        }
        case FieldKind::String:
            if (!j.is_string())
                Expected(f, path, "a string", j);
            return Value(j.get<std::string>());
        // A name or a number is passed on as read; whether the enum has such a member is not
        // checked here.
        case FieldKind::Enum:
            if (j.is_string())
                return Value(j.get<std::string>());
            if (j.is_number_integer() && !j.is_number_unsigned() && j.get<long long>() >= INT_MIN &&
                j.get<long long>() <= INT_MAX)
                return Value(j.get<int>());
            if (j.is_number_unsigned() && j.get<unsigned long long>() <= INT_MAX)
                return Value(j.get<int>());
            Expected(f, path, DescribeType(d, reg_), j);
        case FieldKind::Vector2: {
            if (!j.is_array() || j.size() != 2)
                Expected(f, path, "a 2-vector [x, y]", j);
            return Value(
                Vector2{ReadNumber(j[0], f, Index(path, 0)), ReadNumber(j[1], f, Index(path, 1))});
        }
        case FieldKind::Vector3:
            return Value(ReadVector3(j, f, path));
        case FieldKind::Color:
            return Value(ReadColor(j, f, path));
        case FieldKind::Reference: {
            if (j.is_null())
                return Value();
            if (!j.is_string())
                Expected(f, path, DescribeType(d, reg_), j);
            Object* o = Reference(j.get<std::string>(), f, path);
            // The reference is resolved first and its type judged afterwards, so an object that
            // exists but does not fit the field gets an error naming what was found. A null result
            // skips the check and becomes an empty reference.
            if (o && d.accepts && !d.accepts(o))
                Throw(f, path,
                      "expected " + DescribeType(d, reg_) + ", got " + reg_.NameOf(typeid(*o)) +
                          " '" + DisplayName(*o) + "'");
            return Value(o);
        }
        case FieldKind::List: {
            if (!j.is_array())
                Expected(f, path, DescribeType(d, reg_), j);
            // A negative fixedSize means any length; zero or more demands exactly that many
            // elements.
            if (d.fixedSize >= 0 && j.size() != static_cast<size_t>(d.fixedSize))
                Throw(f, path,
                      "expected a list of " + std::to_string(d.fixedSize) + " values, got " +
                          std::to_string(j.size()));
            ValueList out;
            out.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                out.push_back(Convert(j[i], *d.element, Index(path, i), f));
            return Value(std::move(out));
        }
        case FieldKind::Record: {
            const TypeInfo* t = reg_.Find(d.type);
            if (!t)
                Throw(f, path, "the record type " + reg_.NameOf(d.type) + " is not registered");
            if (!j.is_object())
                Expected(f, path, "a " + t->name() + " record (an object)", j);
            ValueRecord out;
            // Only the fields the file gives end up in the record, in file order; omitted ones are
            // not filled in here. A key the type does not have stops the load.
            for (auto it = j.begin(); it != j.end(); ++it) {
                const FieldInfo* field = t->FindField(it.key());
                if (!field)
                    Throw(f, Join(path, it.key()), t->name() + " has no field '" + it.key() + "'");
                out.push_back({it.key(), Convert(*it, field->type, Join(path, it.key()), f)});
            }
            return Value(std::move(out));
        }
        case FieldKind::Responses:
            return ConvertCalls(j, path, f);
    }
    Throw(f, path, "a field of an unknown kind");
}
Object* ContentReader::Reference(const std::string& text, const FileContext& f,
                                 const std::string& path) {
    // 8 is the length of "@object:", so SceneObject receives only what follows the prefix.
    if (StartsWith(text, "@object:"))
        return SceneObject(text.substr(8), f, path);
    Throw(f, path,
          "expected a reference (\"@asset:levels/level03\", \"@template:egg\", "
          "\"@texture:levels/level03\", \"@object:Canvas/HUD/CoinText\" or "
          "\"@object:Canvas/HUD/CoinText#Text\"), got \"" +
              text + "\"");
}

Object* ContentReader::SceneObject(const std::string& target, const FileContext& f,
                                   const std::string& path) {
    if (!f.allowObjects)
        Throw(f, path, "a data asset cannot reference scene objects (\"@object:" + target + "\")");
    // "Canvas/HUD/CoinText#Text" splits into the object path "Canvas/HUD/CoinText" and the
    // component "Text". The root name is then "Canvas", and "HUD/CoinText" is searched below it.
    // Without a slash, substr(0, npos) makes the whole path the root name.
    std::string objectPath = target;
    std::string component;
    if (size_t hash = target.find('#'); hash != std::string::npos) {
        objectPath = target.substr(0, hash);
        component = target.substr(hash + 1);
    }
    size_t slash = objectPath.find('/');
    std::string first = objectPath.substr(0, slash);
    GameObject* go = nullptr;
    // Several roots may share a name: when the rest of the path is not found under one, the search
    // goes on with the next, and the first full match wins.
    for (GameObject* root : f.roots) {
        if (root->isDestroyed() || root->name() != first)
            continue;
        if (slash == std::string::npos) {
            go = root;
        } else if (Transform* t = root->transform()->Find(objectPath.substr(slash + 1))) {
            go = t->gameObject();
        }
        if (go)
            break;
    }
    if (!go)
        Throw(f, path, "no object '" + objectPath + "' in this file");
    if (component.empty())
        return go;
    // The first live component whose type passes IsA is returned, so with two matches the order of
    // components() decides. Components of unregistered types are passed over.
    for (const auto& c : go->components()) {
        if (c->isDestroyed())
            continue;
        const TypeInfo* t = reg_.TypeOf(*c);
        if (t && t->IsA(component))
            return c.get();
    }
    Throw(f, path, "'" + objectPath + "' has no component " + component);
}

Value ContentReader::ConvertCalls(const json& j, const std::string& path, const FileContext& f) {
    if (!j.is_array())
        Expected(f, path, "a list of calls", j);
    ValueList out;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        const std::string at = Index(path, i);
        if (!c.is_object()) {
            // An entry that is not an object is kept rather than dropped, so the later entries
            // keep their positions in the list.
            out.push_back(Plain(c));
            continue;
        }
        ValueRecord call;
        // Resolved before the loop over the keys because converting "arg" needs the target's type,
        // and the file may give "arg" ahead of "target".
        Object* target = nullptr;
        if (auto t = c.find("target"); t != c.end() && t->is_string())
            target = Reference(t->get<std::string>(), f, Join(at, "target"));
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "target" && it->is_string())
                call.push_back({"target", Value(target)});
            else if (it.key() == "arg")
                call.push_back({"arg", Argument(*it, target, c, Join(at, "arg"), f)});
            else
                call.push_back({it.key(), Plain(*it)});
        }
        out.push_back(Value(std::move(call)));
    }
    return Value(std::move(out));
}

Value ContentReader::Plain(const json& j) {
    switch (j.type()) {
        case json::value_t::boolean:
            return Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            // An integer that fits an int stays one; a larger one becomes a double, so 3000000000
            // keeps its value instead of overflowing. Null, arrays and objects end in the default
            // case as an empty Value.
            if (j.is_number_unsigned()
                    ? j.get<unsigned long long>() <= INT_MAX
                    : j.get<long long>() >= INT_MIN && j.get<long long>() <= INT_MAX)
                return Value(j.get<int>());
            return Value(j.get<double>());
        case json::value_t::number_float:
            return Value(j.get<float>());
        case json::value_t::string:
            return Value(j.get<std::string>());
        default:
            return Value();
    }
}

Value ContentReader::Argument(const json& arg, Object* target, const json& call,
                              const std::string& path, const FileContext& f) {
    auto op = call.find("call");
    const TypeInfo* type = target ? reg_.TypeOf(*target) : nullptr;
    // Without a registered target type and a call name there are no overloads to convert for, so
    // the argument is read by its JSON kind alone.
    if (!type || op == call.end() || !op->is_string())
        return Plain(arg);
    const std::string name = op->get<std::string>();
    std::vector<const OperationInfo*> ops;
    for (const OperationInfo* o : type->FindOperations(name))
        if (o->hasArgument)
            ops.push_back(o);
    if (ops.empty())
        return Plain(arg);  // the registry says it takes none, or there is no such operation
    return FixedArgument(arg, ops, type->name() + "." + name, path, f);
}

Value ContentReader::FixedArgument(const json& j, const std::vector<const OperationInfo*>& ops,
                                   const std::string& qualified, const std::string& path,
                                   const FileContext& f) {
    // Lower ranks are tried first. For 3, an Int overload ranks 0 and Float 1; for 2.5, Float
    // ranks 0 and Int 2, behind everything else. A string starting with "@" puts Reference ahead
    // of String, while other strings leave them level.
    auto rank = [&](const TypeDesc& d) {
        switch (d.kind) {
            case FieldKind::Int:
                return j.is_number_integer() ? 0 : 2;
            case FieldKind::Float:
                return j.is_number_float() ? 0 : 1;
            case FieldKind::Reference:
                return j.is_string() && StartsWith(j.get<std::string>(), "@") ? 0 : 1;
            default:
                return 1;
        }
    };
    std::vector<const OperationInfo*> candidates;
    for (const OperationInfo* op : ops)
        if (op->hasArgument)
            candidates.push_back(op);
    if (candidates.empty())
        Throw(f, path, "'" + qualified + "' takes no argument");
    // The stable sort keeps overloads of equal rank in the order they were given, so the choice
    // between them does not vary.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const OperationInfo* a, const OperationInfo* b) {
                         return rank(a->argument) < rank(b->argument);
                     });
    std::string firstError;
    // The first overload that both converts the value and passes its check wins. A conversion
    // error only moves on to the next candidate, with the first message kept; a failed check moves
    // on without leaving a message.
    for (const OperationInfo* op : candidates) {
        try {
            Value v = Convert(j, op->argument, path, f);
            if (op->check(v, reg_))
                return v;
        } catch (const LoadFailure& e) {
            if (firstError.empty())
                firstError = e.message;
            // A failed file load is an error of its own, not a mismatch.
            if (e.message.find("referenced from") != std::string::npos)
                throw;
        }
    }
    // With a single overload its own conversion error says more than the general message below,
    // for example which element of a list was wrong.
    if (candidates.size() == 1 && !firstError.empty())
        throw LoadFailure{firstError};
    // Reached when several overloads were refused, or when the only one converted the value but
    // failed its check; the message then lists the accepted types joined by "or", in the order
    // they were tried.
    std::string kinds;
    for (const OperationInfo* op : candidates)
        kinds += (kinds.empty() ? "" : " or ") + DescribeType(op->argument, reg_);
    Expected(f, path, "an argument for '" + qualified + "' (" + kinds + ")", j);
}
}  // namespace bb::content_detail
