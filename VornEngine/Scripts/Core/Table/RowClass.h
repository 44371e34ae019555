#pragma once
// What the table reader knows of a row class: how to make an empty row, and
// for each public field its name, its column type and how to assign a cell
// to it. Generated row classes publish theirs as `static const RowClass&
// Schema()`; hand-written row classes can do the same:
//
//     struct PriceRow {
//         std::int32_t id{};
//         std::string name;
//         static const RowClass& Schema() {
//             static constexpr RowField fields[] = {
//                 RowField::Of<&PriceRow::id, FieldType::Int>("id"),
//                 RowField::Of<&PriceRow::name, FieldType::String>("name"),
//             };
//             static const RowClass rowClass = RowClass::Of<PriceRow>("PriceRow", fields);
//             return rowClass;
//         }
//     };
//
// RowField::Of checks at compile time that the member's C++ type is the one
// the column type is declared with (FieldTypeToCppType).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Core/Table/FieldType.h"
#include "Core/Table/TypeUtils.h"
#include "Core/i18n/i18nObject.h"

namespace VornEngine::Core::Excel2Table {

namespace detail {
template <FieldType Type> struct CppTypeOf { using type = void; };
template <> struct CppTypeOf<FieldType::Byte> { using type = std::uint8_t; };
template <> struct CppTypeOf<FieldType::Int> { using type = std::int32_t; };
template <> struct CppTypeOf<FieldType::Long> { using type = std::int64_t; };
template <> struct CppTypeOf<FieldType::Float> { using type = float; };
template <> struct CppTypeOf<FieldType::Double> { using type = double; };
template <> struct CppTypeOf<FieldType::String> { using type = std::string; };
template <> struct CppTypeOf<FieldType::Boolean> { using type = bool; };
template <> struct CppTypeOf<FieldType::Vector2> { using type = glm::vec2; };
template <> struct CppTypeOf<FieldType::Vector3> { using type = glm::vec3; };
template <> struct CppTypeOf<FieldType::i18n> { using type = std::shared_ptr<i18nObject>; };
template <> struct CppTypeOf<FieldType::ArrayByte> { using type = std::optional<std::vector<std::uint8_t>>; };
template <> struct CppTypeOf<FieldType::ArrayInt> { using type = std::optional<std::vector<std::int32_t>>; };
template <> struct CppTypeOf<FieldType::ArrayLong> { using type = std::optional<std::vector<std::int64_t>>; };
template <> struct CppTypeOf<FieldType::ArrayFloat> { using type = std::optional<std::vector<float>>; };
template <> struct CppTypeOf<FieldType::ArrayDouble> { using type = std::optional<std::vector<double>>; };
template <> struct CppTypeOf<FieldType::ArrayString> { using type = std::optional<std::vector<std::string>>; };
template <> struct CppTypeOf<FieldType::ArrayBoolean> { using type = std::optional<std::vector<bool>>; };
template <> struct CppTypeOf<FieldType::ArrayVector2> { using type = std::optional<std::vector<glm::vec2>>; };
template <> struct CppTypeOf<FieldType::ArrayVector3> { using type = std::optional<std::vector<glm::vec3>>; };
template <> struct CppTypeOf<FieldType::Arrayi18n> { using type = std::optional<std::vector<i18nObject>>; };

template <class M> struct MemberTraits;
template <class C, class T> struct MemberTraits<T C::*> {
    using Class = C;
    using Type = T;
};
} // namespace detail

/// One public field of a row class.
struct RowField {
    std::string_view name;
    /// The column type; Unknow for a member whose type the reader does not convert.
    FieldType type = FieldType::Unknow;
    /// Converts the cell and assigns it; throws CellConversionError.
    void (*set)(void* row, std::string_view cell) = nullptr;
    /// The cell text that reads back as the field's value (see CellText).
    std::string (*get)(const void* row) = nullptr;

    /// The field of a member pointer with its declared column type.
    template <auto Member, FieldType Type>
    static constexpr RowField Of(std::string_view name) {
        using Traits = detail::MemberTraits<decltype(Member)>;
        static_assert(std::is_same_v<typename Traits::Type, typename detail::CppTypeOf<Type>::type>,
                      "RowField::Of: the member's type is not the one of its column type");
        return RowField{name, Type,
                        [](void* row, std::string_view cell) {
                            AssignCell(cell, static_cast<typename Traits::Class*>(row)->*Member);
                        },
                        [](const void* row) {
                            return CellText(static_cast<const typename Traits::Class*>(row)->*Member);
                        }};
    }
    /// A member of any other type: the reader leaves it as constructed.
    template <auto Member>
    static constexpr RowField Unconverted(std::string_view name) {
        return RowField{name, FieldType::Unknow, [](void*, std::string_view) {}, [](const void*) { return std::string(); }};
    }
};

/// A row class for the reader.
struct RowClass {
    std::string_view name;
    std::shared_ptr<void> (*create)() = nullptr;
    std::span<const RowField> fields;

    /// The field of exactly that name (case-sensitive), or null.
    const RowField* Find(std::string_view fieldName) const {
        for (const RowField& field : fields)
            if (field.name == fieldName) return &field;
        return nullptr;
    }

    template <class Row>
    static RowClass Of(std::string_view name, std::span<const RowField> fields) {
        return RowClass{name, []() -> std::shared_ptr<void> { return std::make_shared<Row>(); }, fields};
    }
};

} // namespace VornEngine::Core::Excel2Table
