/*
 * Redraws the job status box from the gateway's setup, message and display records.
 * RefreshJobStatus keeps nothing between calls, so it can be called again whenever one of those
 * records changes. Each row is written at a fixed place, and ShowDrawing comes last, once the rows
 * are in.
 */
#include <string>

#include "common/text.h"
#include "gateway/core/gateway.h"
#include "gateway/core/inbound_message.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/screen_access.h"
#include "gateway/core/status_screen.h"
#include "mail/address_forms.h"
#include "platform/screen.h"

namespace orvik {
namespace {

constexpr int kFieldColumn = 2;
constexpr int kLastInsideColumn = Screen::kColumns - 1;  // the frame stays whole
constexpr size_t kValueWidth = 55;
constexpr size_t kMessageWidth = 20;

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

// Label and value from column 2; the value is never cut before the box's
// right edge unless it is wider than the box.
void WriteField(Screen& screen, int row, const std::string& label, const std::string& value,
                uint8_t attribute) {
  screen.Write(row, kFieldColumn, label, attribute);
  // The labels used here with a value are 17 characters wide, so values start at column 19 and may
  // fill kColumns - 19 characters.
  const int valueColumn = kFieldColumn + static_cast<int>(label.size());
  const size_t room = static_cast<size_t>(kLastInsideColumn - valueColumn + 1);
  screen.Write(row, valueColumn, value.substr(0, room), attribute);
}

void WriteLabel(Screen& screen, int row, const std::string& label, uint8_t attribute) {
  screen.Write(row, kFieldColumn, label, attribute);
}

}  // namespace

void RefreshJobStatus(Gateway& gateway) {
  Screen* screen = GatewayScreen(gateway);
  // Without a screen there is nothing to draw, and the run goes on.
  if (screen == nullptr) return;
  const uint8_t attribute = GatewayPalette(gateway).BoxText();
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const RequestDisplay& display = gateway.display;

  WriteField(*screen, 6, "     Host Name : ",
             PersonalNameForm(setup.gatewayName + " @ " + setup.hostName + " (" +
                              setup.hostDescription + ")"),
             attribute);

  // This label lacks the blank after the colon because the count brings its own: " 3 of 12" puts
  // the 3 in column 19, under the other values.
  const std::string messageLabel = "       Message :";
  if (gateway.messageNumber > 0) {
    const std::string count = " " + std::to_string(gateway.messageNumber) + " of" + " " +
                              std::to_string(setup.queue.size());
    WriteField(*screen, 7, messageLabel, PadRight(count, kMessageWidth), attribute);
  } else {
    WriteLabel(*screen, 7, messageLabel, attribute);
  }

  const std::string fromLabel = "          From : ";
  if (!IsBlank(message.senderDisplay)) {
    // Padding to a fixed width overwrites the tail of a longer value from an earlier message.
    WriteField(*screen, 8, fromLabel,
               PadRight(PersonalNameForm(message.senderDisplay), kValueWidth), attribute);
  } else {
    WriteLabel(*screen, 8, fromLabel, attribute);
  }

  const std::string sendToLabel = "  Send Info To : ";
  // A list takes precedence over the reply address. DecideMessage sets toList after its own
  // refresh, so the list appears with the next one.
  if (message.toList) {
    WriteField(*screen, 9, sendToLabel,
               PadRight(display.listName + " (" + display.listDescription + ")", kValueWidth),
               attribute);
  } else if (!IsBlank(message.replyAddress)) {
    WriteField(*screen, 9, sendToLabel,
               PadRight(PersonalNameForm(message.replyAddress), kValueWidth), attribute);
  } else {
    WriteLabel(*screen, 9, sendToLabel, attribute);
  }

  // A direct request carries the access password in its subject.
  WriteField(*screen, 10,
             "       Request : ", PadRight(MaskPassword(setup, message.request), kValueWidth),
             attribute);
  // Differs from the Request row once itemInHand is set; until then both come from the subject.
  WriteField(*screen, 11, "    Processing : ",
             PadRight(MaskPassword(setup, SubjectInHand(message)), kValueWidth), attribute);
  // An answer's own subject wins; otherwise the row is the operation prefix and the item in hand.
  // Masking comes after the choice, so it covers both cases.
  const std::string subject = !display.answerSubject.empty()
                                  ? display.answerSubject
                                  : display.operationPrefix + SubjectInHand(message);
  WriteField(*screen, 12, "       Subject : ", PadRight(MaskPassword(setup, subject), kValueWidth),
             attribute);
  ShowDrawing(gateway);
}

}  // namespace orvik
