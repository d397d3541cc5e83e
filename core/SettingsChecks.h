// The checks of the three settings dialogs: the value, or the message that
// explains why the text is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

struct SettingCheck {
    std::optional<std::int64_t> Value; // set when the text is accepted
    std::string_view Message;          // the refusal, when it is not
};

// 100 .. 40000: "This is not a valid number" outside 0..65535 or not a whole
// number, "This number cannot be less than 100", "The number cannot be more
// than 40000".
SettingCheck CheckIterationsText(std::string_view text);
// 10 .. 100, with -32768..32767 as the range of a valid number.
SettingCheck CheckClassesText(std::string_view text);
// Any 32-bit signed integer, blanks around removed first.
SettingCheck CheckSeedText(std::string_view text);

} // namespace orv
