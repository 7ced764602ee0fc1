#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Whether the hand-over describes the selected event or every event of the window.
enum TEphemerisType : std::int32_t { etSelected = 0, etAll = 1 };

// The state of the two hand-over dialogs (TSendToZRDlg with event types, TSendToZRShortDlg without),
// kept between uses; the Qt dialogs bind their radio buttons to it.
class TSendToZRRules {
  public:
    // Creation: etSelected, frame 1 (ecliptical), CanSendAll false, no event types.
    TEphemerisType EphemerisType() const { return ephemerisType_; }
    void SetEphemerisType(TEphemerisType value) { ephemerisType_ = value; }

    // 1 "Ecliptical coordinates", 0 "Equatorial coordinates"; any other value leaves the choice.
    std::int32_t ReferenceFrame() const { return referenceFrame_; }
    void SetReferenceFrame(std::int32_t value);
    // The item of the frame group that stands for the frame: 0 ecliptical, 1 equatorial.
    int ReferenceFrameItem() const { return referenceFrame_ == 1 ? 0 : 1; }
    void SetReferenceFrameItem(int item) { SetReferenceFrame(item == 0 ? 1 : 0); }

    bool CanSendAll() const { return canSendAll_; }
    void SetCanSendAll(bool value) { canSendAll_ = value; }

    // The event types, one per line. The chosen type stays where it was, moved to the last item
    // when the list became shorter (and -1 for an empty list).
    const std::vector<std::string>& EventTypeStrings() const { return eventTypes_; }
    void SetEventTypeStrings(std::vector<std::string> items);
    void SetEventTypeText(std::string_view text);
    // The chosen event type; a value beyond the items chooses the last, below 0 none (-1).
    int EventType() const { return eventType_; }
    void SetEventType(int value);
    // More than two event types are arranged in two columns.
    int EventTypeColumns() const { return eventTypes_.size() > 2 ? 2 : 1; }

  private:
    TEphemerisType ephemerisType_ = etSelected;
    std::int32_t referenceFrame_ = 1;
    bool canSendAll_ = false;
    std::vector<std::string> eventTypes_;
    int eventType_ = -1;
};

}  // namespace corvane
