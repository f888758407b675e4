/*
 * Reads typed values out of parsed JSON and reports each error with its file and member path. A
 * Field points at one JSON value and converts it through Into; Fields splits a record into its
 * members and notes which were asked for, so that leftovers can be refused. Items and Members
 * create child Fields through Child, which extends the path and limits the depth. References go
 * out through Links, and without links only null is accepted. Errors are thrown, and ReadJson
 * turns them into a failed Result at the outer edge.
 */
#include "platform/assets/Fields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/assets/Json.h"
#include "platform/assets/Links.h"
#include "platform/assets/TypeTable.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

using nlohmann::json;

/// Whatever walks a hierarchy recurses. An object takes two levels: itself and its list of children.
constexpr int kMaxDepth = 200;

std::string Describe(const json& value) {
    if (value.is_array()) return fmt::format("a list of {}", value.size());
    if (value.is_object()) return "a record";
    std::string text = value.dump();
    return text.size() <= 60 ? text : "a long text";
}

std::optional<Color32> ParseHexColor(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    std::uint32_t rgba = 0;
    // The parse must reach the end of the text, so "#12345G" is refused rather than cut short at
    // the G.
    if (std::from_chars(text.begin() + 1, text.end(), rgba, 16).ptr != text.end()) return std::nullopt;
    // Six digits get an opaque alpha: "#FF8000" is read as 0x00FF8000 and becomes 0xFF8000FF, that
    // is 255, 128, 0 and 255.
    if (text.size() == 7) rgba = rgba << 8 | 0xFF;
    return Color32{std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8), std::uint8_t(rgba)};
}

}  // namespace

void Field::Into(bool& value) const {
    if (!m_value->is_boolean()) FailToBe("true or false");
    value = *m_value;
}

void Field::Into(float& value) const {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Read and checked as a double first, so 1e39 is an error instead of a conversion that a float
    // cannot hold.
    value = static_cast<float>(Number(-kLargest, kLargest));
}

void Field::Into(double& value) const {
    if (!m_value->is_number()) FailToBe("a number");
    value = *m_value;
}

void Field::Into(std::string& value) const {
    if (!m_value->is_string()) FailToBe("a text");
    value = m_value->get<std::string>();
}

void Field::Into(Vector2& value) const {
    ReadNumbers({&value.x, &value.y});
}

void Field::Into(Vector3& value) const {
    ReadNumbers({&value.x, &value.y, &value.z});
}

void Field::Into(Vector4& value) const {
    ReadNumbers({&value.x, &value.y, &value.z, &value.w});
}

void Field::Into(Quaternion& value) const {
    value = FromEuler(As<Vector3>());
}

void Field::Into(Rect& value) const {
    ReadNumbers({&value.x, &value.y, &value.width, &value.height});
}

void Field::Into(Color& value) const {
    if (m_value->is_array()) {
        ReadNumbers({&value.r, &value.g, &value.b, &value.a});
        return;
    }
    const auto color = m_value->is_string() ? ParseHexColor(As<std::string>()) : std::nullopt;
    if (!color) FailToBe(R"("#RRGGBB", "#RRGGBBAA" or a list of 4 numbers)");
    value = ToColor(*color);
}

void Field::Into(Color32& value) const {
    value = ToColor32(As<Color>());
}

void Field::Into(Curve& value) const {
    std::vector<Curve::Key> keys;
    for (const Field& item : Items()) {
        Curve::Key& key = keys.emplace_back();
        // A key is [time, value] or [time, value, inTangent, outTangent]. Three numbers take this
        // branch and fail for not being four; a bare number has size 1 and fails in the other
        // branch for not being a list.
        if (item.m_value->size() > 2) {
            item.ReadNumbers({&key.time, &key.value, &key.inTangent, &key.outTangent});
        } else {
            item.ReadNumbers({&key.time, &key.value});
        }
    }
    value = Curve(std::move(keys));
}

std::int64_t Field::Integer(std::int64_t least, std::int64_t most) const {
    if (!m_value->is_number_integer()) FailToBe("a whole number");
    const std::int64_t value = *m_value;
    // JSON holds whole numbers up to 2^64 - 1. One above the signed range turns negative here:
    // 18446744073709551615 becomes -1, which could lie within the limits, so it is caught by its
    // sign.
    const bool wrapped = m_value->is_number_unsigned() && value < 0;
    if (wrapped || value < least || value > most) FailToBe(fmt::format("{} to {}", least, most));
    return value;
}

std::size_t Field::Choice(std::initializer_list<std::string_view> words) const {
    // The iterators of an initializer_list are pointers, so a value that is no text can share the
    // "not found" end with an unknown word.
    const auto* word = m_value->is_string() ? std::ranges::find(words, As<std::string>()) : words.end();
    if (word == words.end()) FailToBe(fmt::format("one of \"{}\"", fmt::join(words, "\", \"")));
    return word - words.begin();
}

std::vector<Field> Field::Items() const {
    if (!m_value->is_array()) FailToBe("a list");
    std::vector<Field> items;
    items.reserve(m_value->size());
    // The size before the push is the index of the new item, which gives paths such as
    // "children[1].name".
    for (const json& item : *m_value) items.push_back(Child(item, {}, fmt::format("{}[{}]", m_path, items.size())));
    return items;
}

std::vector<Field> Field::Members() const {
    if (!m_value->is_object()) FailToBe("a record");
    std::vector<Field> members;
    members.reserve(m_value->size());
    // Iterates over the JSON object's own map, because each child keeps a view of its name, and
    // that must point at a key that lives as long as the document.
    for (const auto& [name, value] : m_value->get_ref<const json::object_t&>())
        members.push_back(Child(value, name, m_path.empty() ? name : fmt::format("{}.{}", m_path, name)));
    return members;
}

void Field::ReadRecord(const Delegate<void(Fields&)>& reader) const {
    Fields fields(*this);
    reader(fields);
    fields.FailOnUnknownMember();
}

bool Field::isNull() const {
    return m_value->is_null();
}

bool Field::isText() const {
    return m_value->is_string();
}

bool Field::isList() const {
    return m_value->is_array();
}

void Field::Fail(std::string_view complaint) const {
    throw FailureError(fmt::format("{}: {} {}", m_file, m_path.empty() ? "the file" : m_path, complaint));
}

void Field::FailToLieWithin(double least, double most) const {
    FailToBe(fmt::format("{:g} to {:g}", least, most));
}

void Field::FailToBe(std::string_view expected) const {
    Fail(fmt::format("must be {}, not {}", expected, Describe(*m_value)));
}

void Field::FailToBe(const std::type_info& type) const {
    // Reached when a reference gave objects but none of the wanted type. A record with "type" was
    // made in place, so the error names that type; otherwise it names the target referred to.
    if (m_value->contains("type"))
        Fail(fmt::format("must be a {}, not {}", TypeName(type), m_value->at("type").dump()));
    Fail(fmt::format("refers to {}, which has no {}", m_value->front().dump(), TypeName(type)));
}

Field Field::Child(const json& value, std::string_view name, std::string path) const {
    // A value at depth 200 can still be made, but not a child of it. The path can be very long by
    // then, so the message shows only its first 60 characters.
    if (m_depth == kMaxDepth) throw std::runtime_error(fmt::format("{}: {:.60}... is nested too deeply", m_file, path));
    Field child(value, m_file, m_links);
    child.m_name = name;
    child.m_path = std::move(path);
    child.m_depth = m_depth + 1;
    return child;
}

void Field::ReadNumbers(std::initializer_list<float*> numbers) const {
    // The equal sizes keep the pointer below within the list. Numbers are written one at a time,
    // so a bad third one leaves the first two already changed.
    if (!m_value->is_array() || m_value->size() != numbers.size())
        FailToBe(fmt::format("a list of {} numbers", numbers.size()));
    for (const auto* number = numbers.begin(); const Field& item : Items()) item.Into(**number++);
}

Objects Field::Candidates() const {
    // Null comes before the check for links, so a file that cannot hold references may still say
    // null.
    if (isNull()) return {};
    if (!m_links) Fail("cannot refer to anything in this file");
    if (m_value->contains("type")) return {m_links->MakeData(*this)};

    const bool builtIn = m_value->contains("builtIn");
    // Exactly one member is allowed, so a misspelt or extra member beside the address is refused
    // here and not ignored.
    const bool asset = (builtIn || m_value->contains("asset")) && m_value->size() == 1 && m_value->front().is_string();
    const bool object = m_value->is_string() && As<std::string>().starts_with('#');
    if (!asset && !object) FailToBe(R"("#name", {"asset": address}, {"builtIn": address} or null)");

    // For a record this is its only member's value; for a text, front() gives the text itself.
    // "#Door" then loses its first character and is looked up as "Door".
    const std::string target = m_value->front();
    auto found = asset ? m_links->FindAsset(target, builtIn) : m_links->FindObject(target.substr(1));
    if (!found) Fail("refers to " + found.error());
    return *std::move(found);
}

Action Field::Operation() const {
    Action operation;
    ReadRecord([&](Fields& fields) {
        const Field& call = fields.Require("call");
        auto bound = TypeTable::Current().Bind(call.As<std::string>(), fields.Require("target").Candidates());
        // Reported against "call", so the path leads to the operation's name in the file.
        if (!bound) call.Fail(bound.error());
        operation = *std::move(bound);
    });
    return operation;
}

// m_asked runs parallel to m_members and relies on being declared after it, since its size comes
// from there.
Fields::Fields(const Field& record) : m_record(record), m_members(record.Members()), m_asked(m_members.size()) {}

const Field* Fields::Find(std::string_view name) {
    const auto member = std::ranges::find(m_members, name, &Field::name);
    if (member == m_members.end()) return nullptr;
    // Marked as soon as it is found, whatever its value. The returned pointer stays good because
    // m_members is not changed after construction.
    m_asked[member - m_members.begin()] = true;
    return &*member;
}

const Field& Fields::Require(std::string_view name) {
    const Field* member = Find(name);
    if (!member) m_record.Fail(fmt::format("needs the member \"{}\"", name));
    return *member;
}

void Fields::FailOnUnknownMember() const {
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (!m_asked[i]) m_members[i].Fail("is not a known member");
    }
}

void Fields::EmptyWithOwner(const void* variable, Action empty) const {
    // Without links no object could have been referred to, so there is no owner to empty the
    // variable.
    if (m_record.m_links) m_record.m_links->EmptyWithOwner(variable, std::move(empty));
}

Result<> ReadJson(std::string_view text, std::string_view file, const Delegate<void(Fields&)>& reader) {
    // The parsed document is a temporary that lasts until the reader has returned, so the reader
    // must copy what it needs and keep no Field.
    return Attempt([&] { Field(*ParseJson(text, file), file).ReadRecord(reader); });
}

Result<> ReadJsonFile(const std::filesystem::path& file, const Delegate<void(Fields&)>& reader) {
    const auto content = ReadFile(file);
    if (!content) return content.failure();
    // The text is only a view of `content`, which therefore has to stay alive until ReadJson is
    // done.
    return ReadJson(AsText(*content), file.string(), reader);
}

}  // namespace Platform
