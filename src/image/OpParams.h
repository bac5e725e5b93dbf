// Parameters declared once, with their ranges, beside each record.
//
// An operation's record lists its numeric fields in a static member
// function Fields(): each entry names the field, points at it and gives the
// range the operation accepts. The member initialisers of the record are
// its defaults. Everything that checks or limits values reads this one
// declaration: Apply brings every declared field into its range before it
// works (ClampToRanges), the batch script relies on that instead of
// limiting values itself, and the tests check records against it
// (WithinRanges). Fields without an entry (flags, colours) take any value,
// as does an entry declared without a range.
//
// CanApply(record) is false for a neutral record; operations without a
// neutral setting say so once (AlwaysApplies below).
//
//     struct TBlurParams {
//         float Radius = 3.0f;
//         bool Full = false;
//         static constexpr auto Fields() { return std::tuple{Field("Radius", &TBlurParams::Radius, 0.1f, 50.0f)}; }
//     };
//
// A dialog's slider may cover less than the accepted range (the "Soften"
// radius stops at 12 where the record accepts 50): the control's range is
// the dialog's own.
#pragma once

#include <algorithm>
#include <limits>
#include <tuple>
#include <type_traits>

template <class R, class V> struct TParamField {
    const char *Name;
    V R::*Member;
    V Min, Max;

    V &Of(R &record) const { return record.*Member; }
    const V &Of(const R &record) const { return record.*Member; }
    // NaN stays NaN: the operations treat it as neutral.
    void Clamp(R &record) const
    {
        V &v = Of(record);
        if (v < Min)
            v = Min;
        else if (v > Max)
            v = Max;
    }
    bool Contains(const R &record) const { return !(Of(record) < Min) && !(Of(record) > Max); }
};

template <class R, class V>
constexpr TParamField<R, V> Field(const char *name, V R::*member, std::type_identity_t<V> min,
                                  std::type_identity_t<V> max)
{
    return {name, member, min, max};
}

// A field that takes any value of its type.
template <class R, class V> constexpr TParamField<R, V> Field(const char *name, V R::*member)
{
    return {name, member, std::numeric_limits<V>::lowest(), std::numeric_limits<V>::max()};
}

template <class R>
concept DeclaresFields = requires
{
    R::Fields();
};

// Calls f(field) for every declared field of R.
template <class R, class F> constexpr void ForEachField(F &&f)
{
    if constexpr (DeclaresFields<R>)
        std::apply([&](const auto &...field) { (f(field), ...); }, R::Fields());
}

// A record whose operation has no neutral setting declares
// `static constexpr bool AlwaysApplies = true;` and gets this CanApply.
template <class R>
requires R::AlwaysApplies constexpr bool CanApply(const R &)
{
    return true;
}

template <class R> R ClampToRanges(R record)
{
    ForEachField<R>([&](const auto &field) { field.Clamp(record); });
    return record;
}

template <class R> bool WithinRanges(const R &record)
{
    bool inside = true;
    ForEachField<R>([&](const auto &field) { inside = inside && field.Contains(record); });
    return inside;
}
