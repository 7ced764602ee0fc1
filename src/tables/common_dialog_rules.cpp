#include "tables/common_dialog_rules.hpp"

#include <utility>

#include "timecore/number_text.hpp"

namespace corvane {

void TYearEdit::SetValue(double x) {
    if (!(x >= -3000.0 && x <= 3000.0)) return;  // also refuses NaN
    value_ = x;
    text_ = FormatFixed(x, 2);
}

void TYearEdit::Read() {
    long double parsed = 0;
    if (ParseNumber(text_, parsed)) SetValue(static_cast<double>(parsed));
    text_ = FormatFixed(value_, 2);
}

TDialogOutcome TTimeRangeDlgRules::OK() {
    start_.Read();
    stop_.Read();
    if (start_.Value() > stop_.Value()) std::swap(start_, stop_);
    return std::nullopt;
}

TDialogOutcome TGotoDlgRules::OK() {
    epoch_.Read();
    return std::nullopt;
}

}  // namespace corvane
