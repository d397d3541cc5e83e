/*
 * Turns the text of a setting into a number or a refusal message. Iterations and classes share
 * checkRange, while the seed has no limits narrower than its 32-bit type. Messages are views of
 * string literals, so they stay valid after the call.
 */
#include "SettingsChecks.h"

#include "Numbers.h"

#include <cstdint>

namespace orv {
namespace {

SettingCheck checkRange(std::string_view text, std::int64_t typeMin, std::int64_t typeMax,
                        std::int64_t min, std::int64_t max, std::string_view tooSmall,
                        std::string_view tooLarge) {
    // The wider type range decides which message appears: for iterations, "50000" parses and is
    // refused as more than 40000, while "70000" does not parse and is not a valid number.
    const std::optional<std::int64_t> v = ParseInteger(text, typeMin, typeMax);
    if (!v)
        return {std::nullopt, "This is not a valid number"};
    if (*v < min)
        return {std::nullopt, tooSmall};
    if (*v > max)
        return {std::nullopt, tooLarge};
    return {v, {}};
}

} // namespace

SettingCheck CheckIterationsText(std::string_view text) {
    return checkRange(text, 0, 65535, 100, 40000, "This number cannot be less than 100",
                      "The number cannot be more than 40000");
}

SettingCheck CheckClassesText(std::string_view text) {
    return checkRange(text, INT16_MIN, INT16_MAX, 10, 100, "This number cannot be less than 10",
                      "The number cannot be more than 100");
}

SettingCheck CheckSeedText(std::string_view text) {
    const std::string trimmed = TrimmedBlanks(text);
    const std::optional<std::int64_t> v = ParseInteger(trimmed, INT32_MIN, INT32_MAX);
    if (!v)
        return {std::nullopt, "Entry for Seed Value is not a valid integer"};
    return {v, {}};
}

} // namespace orv
