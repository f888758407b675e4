#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Objects.h"
#include "platform/base/Curve.h"
#include "platform/base/Event.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"

namespace Platform {

class Fields;
class Links;

/// One value of an authored file, which knows where it stands. It lives no longer than the Fields that gave it.
/// Whatever is wrong with it throws an error that names the file and the member.
class Field {
public:
    /// The whole of a file. Without links it can hold no references.
    Field(const nlohmann::json& value, std::string_view file, Links* links = nullptr)
        : m_value(&value), m_file(file), m_links(links) {}

    void Into(bool& value) const;
    void Into(float& value) const;
    void Into(double& value) const;
    void Into(std::string& value) const;
    void Into(Vector2& value) const;
    void Into(Vector3& value) const;
    void Into(Vector4& value) const;
    /// Written as three angles in degrees.
    void Into(Quaternion& value) const;
    void Into(Rect& value) const;
    /// Both colours are written "#RRGGBB", "#RRGGBBAA" or as four numbers from 0 to 1.
    void Into(Color& value) const;
    void Into(Color32& value) const;
    void Into(Curve& value) const;

    template <std::integral T>
    void Into(T& value) const {
        constexpr auto kLargest = std::min<std::uint64_t>(std::numeric_limits<T>::max(), INT64_MAX);
        value = static_cast<T>(Integer(std::numeric_limits<T>::min(), kLargest));
    }

    template <class T>
    void Into(Ref<T>& value) const {
        const Objects candidates = Candidates();
        value = FirstOf<T>(candidates);
        if (!value && FirstOf<Object>(candidates)) FailToBe(typeid(T));
    }

    template <class T>
    void Into(Weak<T>& value) const {
        value = As<Ref<T>>().get();
    }

    /// Adds the listed operations of other components. They take none of the event's arguments.
    template <class... Args>
    void Into(Event<void(Args...)>& event) const {
        for (const Field& item : Items()) event.Add([call = item.Operation()](Args...) { call(); });
    }

    template <class T>
    void Into(std::vector<T>& list) const {
        list.clear();
        for (const Field& item : Items()) list.push_back(item.As<T>());
    }

    template <class T>
    void Into(std::map<std::string, T>& table) const {
        table.clear();
        for (const Field& member : Members()) member.Into(table[std::string(member.name())]);
    }

    template <class T>
    void Into(std::optional<T>& value) const {
        isNull() ? value.reset() : Into(value.emplace());
    }

    /// A record: a type with `void Read(Fields&)`, or one for which a `ReadFields(Fields&, T&)` exists.
    template <class T>
        requires std::is_class_v<T>
    void Into(T& record) const;

    template <class T>
    T As() const {
        T value{};
        Into(value);
        return value;
    }

    std::int64_t Integer(std::int64_t least, std::int64_t most) const;
    template <std::floating_point T>
    T Number(T least, T most) const {
        // Compared as a T: the double 0.1 lies below the float 0.1.
        const T value = As<T>();
        if (value < least || value > most) FailToLieWithin(least, most);
        return value;
    }
    /// The index of the word that the value is.
    std::size_t Choice(std::initializer_list<std::string_view> words) const;
    std::vector<Field> Items() const;
    /// In the order of their names.
    std::vector<Field> Members() const;
    /// All that a reference may mean, such as a texture and its sprites; none for null.
    Objects Candidates() const;
    /// Hands the members to the reader, and fails on one that it did not ask for.
    void ReadRecord(const Delegate<void(Fields&)>& reader) const;

    bool isNull() const;
    bool isText() const;
    bool isList() const;
    /// Of a member.
    std::string_view name() const { return m_name; }

    /// The complaint goes on from the member's name: `Fail("must not be empty")`.
    [[noreturn]] void Fail(std::string_view complaint) const;

private:
    friend class Fields;

    Field Child(const nlohmann::json& value, std::string_view name, std::string path) const;
    void ReadNumbers(std::initializer_list<float*> numbers) const;
    Action Operation() const;
    [[noreturn]] void FailToLieWithin(double least, double most) const;
    [[noreturn]] void FailToBe(std::string_view expected) const;
    [[noreturn]] void FailToBe(const std::type_info& type) const;

    const nlohmann::json* m_value;
    std::string_view m_file;
    Links* m_links;
    std::string_view m_name;
    std::string m_path;
    int m_depth = 0;
};

/// The members of one authored record, as a type's Read takes them (docs/authoring.md):
///
///     void Turret::Read(Platform::Fields& fields) {
///         fields.Read("speed", speed);
///         fields.Read("aim", aim, Aim::Nearest, Aim::Weakest);
///         fields.Read("muzzle", m_muzzle);
///     }
///
/// Each Read answers whether the member is there; an absent one leaves the variable as it is. A member that nobody
/// asks for is an error. All objects and components of the file exist by then, but may not have been read yet.
class Fields {
public:
    explicit Fields(const Field& record);

    /// For every type that Field::Into takes.
    template <class T>
    bool Read(std::string_view name, T& value) {
        const Field* field = Find(name);
        if (!field) return false;
        field->Into(value);
        if constexpr (kHoldsRefs<T>) EmptyWithOwner(&value, [&value] { value = T(); });
        return true;
    }

    /// A number, or an enumeration written as its number, within a range that includes both ends.
    template <class T>
    bool Read(std::string_view name, T& value, std::type_identity_t<T> first, std::type_identity_t<T> last) {
        const Field* field = Find(name);
        if (!field) return false;
        if constexpr (std::floating_point<T>) {
            value = field->Number(first, last);
        } else {
            value = static_cast<T>(field->Integer(static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)));
        }
        return true;
    }

    /// An enumeration written as a word. The words stand for 0, 1, 2 and so on.
    template <class Enum>
    bool Read(std::string_view name, Enum& value, std::initializer_list<std::string_view> words) {
        const Field* field = Find(name);
        if (field) value = static_cast<Enum>(field->Choice(words));
        return field;
    }

    /// For a value that goes to a setter: `volume(fields.Get("volume", volume()))`.
    template <class T, class... RangeOrNothing>
    T Get(std::string_view name, T fallback, RangeOrNothing... range) {
        Read(name, fallback, range...);
        return fallback;
    }

    template <class Enum>
    Enum Get(std::string_view name, Enum fallback, std::initializer_list<std::string_view> words) {
        Read(name, fallback, words);
        return fallback;
    }

    /// Null when absent.
    const Field* Find(std::string_view name);
    /// Fails when absent.
    const Field& Require(std::string_view name);

    void FailOnUnknownMember() const;

private:
    template <class T>
    static constexpr bool kHoldsRefs = false;
    template <class T>
    static constexpr bool kHoldsRefs<Ref<T>> = true;
    template <class T>
    static constexpr bool kHoldsRefs<std::vector<T>> = kHoldsRefs<T> || requires(T item, Fields f) { item.Read(f); };
    template <class T>
    static constexpr bool kHoldsRefs<std::map<std::string, T>> = kHoldsRefs<std::vector<T>>;

    void EmptyWithOwner(const void* variable, Action empty) const;

    Field m_record;
    std::vector<Field> m_members;
    std::vector<bool> m_asked;
};

template <class T>
    requires std::is_class_v<T>
void Field::Into(T& record) const {
    ReadRecord([&record](Fields& fields) {
        if constexpr (requires { record.Read(fields); }) {
            record.Read(fields);
        } else {
            ReadFields(fields, record);
        }
    });
}

/// Hands the reader the record that is the whole text, which errors call `file`. From any thread.
Result<> ReadJson(std::string_view text, std::string_view file, const Delegate<void(Fields&)>& reader);
Result<> ReadJsonFile(const std::filesystem::path& file, const Delegate<void(Fields&)>& reader);

/// Fills a plain record, one without references. After a failure it may be filled in part.
template <class T>
    requires requires(T& record, Fields& fields) { record.Read(fields); }
Result<> ReadJsonFile(const std::filesystem::path& file, T& record) {
    return ReadJsonFile(file, [&record](Fields& fields) { record.Read(fields); });
}

}  // namespace Platform
