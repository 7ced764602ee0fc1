#include "handover/send_dialog_rules.hpp"

#include "handover/ephemeris_writer.hpp"

namespace corvane {

void TSendToZRRules::SetReferenceFrame(std::int32_t value) {
    if (value == 0 || value == 1) referenceFrame_ = value;
}

void TSendToZRRules::SetEventTypeStrings(std::vector<std::string> items) {
    eventTypes_ = std::move(items);
    SetEventType(eventType_);
}

void TSendToZRRules::SetEventTypeText(std::string_view text) {
    SetEventTypeStrings(TextLines(text));
}

void TSendToZRRules::SetEventType(int value) {
    const int count = static_cast<int>(eventTypes_.size());
    if (value < 0 || count == 0) {
        eventType_ = -1;
    } else {
        eventType_ = value < count ? value : count - 1;
    }
}

}  // namespace corvane
