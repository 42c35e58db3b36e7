/*
 * Reads a queued message into gateway.message and decides what becomes of it. ReadMessage starts
 * from fresh records, takes the header into memory, copies the text to MESSAGE.WRK and then picks
 * the fields out of the header. DecideMessage works on those fields, so it must come second: it
 * forwards error reports, stops mail that would come back to the gateway or cannot be answered,
 * and leaves the rest to the handler. ProcessMessage runs the two in that order. A failed status,
 * even from ShowStatus, ends the step at once and goes up to the caller.
 */
#include "gateway/core/message_reader.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "common/extract_between.h"
#include "common/round_half_away.h"
#include "common/text.h"
#include "common/text_line_reader.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/error_reports.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/reply_address.h"
#include "gateway/core/status_screen.h"
#include "mail/address_forms.h"
#include "mail/smf_message.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace orvik {
namespace {

constexpr size_t kReadBlock = 4096;
// Text is gathered up to this size before it is written, so a message of many short lines needs
// few writes.
constexpr size_t kWorkBuffer = 64 * 1024;

std::string Value(const std::string& text, const std::string& keyword) {
  return HeaderTextValue(text, keyword);
}

// Reads the header block into message.headerText and leaves the file
// positioned at the first character of the message text, where the file of
// `size` bytes has one. `head` holds the bytes read from the file so far.
Status ReadHeader(DosFile& file, uint64_t size, std::string head, InboundMessage& message,
                  uint64_t* textStart) {
  std::string& header = message.headerText;
  header = std::move(head);
  char block[kReadBlock];
  size_t end = HeaderEnd(header, 0);
  while (end == std::string::npos) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(block, sizeof block, &got));
    // The end of the file came before the header's empty line, so there is no telling header from
    // text and the message is refused as corrupt.
    if (got == 0) {
      return Status::Corrupt("Message " + message.fileName +
                             " has no empty line ending its header");
    }
    // The empty line may be split between two reads, so the search starts two characters before
    // the new block: with 4096 characters held, at 4094.
    size_t from = header.size() < 2 ? 0 : header.size() - 2;
    header.append(block, got);
    end = HeaderEnd(header, from);
  }
  // The last read may have taken in some of the text. With a header of 600 bytes and 4096 read,
  // the header is cut to 600 and the file goes back to offset 600.
  header.resize(end);
  *textStart = end;
  // No text follows, so there is nothing to position for.
  if (end >= size) return Status::Ok();
  return file.Seek(static_cast<int64_t>(end), SEEK_SET);
}

// Copies the message text line by line into MESSAGE.WRK.
Status CopyMessageText(Gateway& gateway, DosFile& file, uint64_t size, uint64_t textStart) {
  InboundMessage& message = gateway.message;
  Dos& dos = *gateway.platform.dos;
  const std::string& workPath = MessageWorkPath(gateway.setup);
  if (textStart >= size) {
    // No text: an empty work file from the message before is left as it is.
    std::string hostPath;
    HostFileInfo info;
    // Only an existing, empty, regular file will do. Otherwise the file is created anew below, so
    // text of an earlier message is not taken for this one's.
    if (dos.Resolve(workPath, &hostPath, &info).ok() && info.isRegular && info.size == 0) {
      return Status::Ok();
    }
  }
  DosFile work;
  ORVIK_RETURN_IF_ERROR(dos.Create(workPath, &work));
  if (textStart < size) {
    TextLineReader reader;
    reader.StartKnowingSize(&file, TextLineReader::kBlockSize, size - textStart);
    std::string out;
    std::string line;
    for (;;) {
      bool end = false;
      Status read = reader.ReadLine(&line, &end);
      if (!read.ok()) {
        reader.Reset();
        return read;
      }
      // A marker line ends the copying and is itself not copied. Lines gathered before it still go
      // to the work file below, although bodyLength is back to 0.
      if (FindIgnoreCase(line, "Answered by Da Vinci Assistant,") != std::string::npos) {
        message.bodyLength = 0;
        message.daVinciReply = true;
        ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Another Da Vinci Assistant user"));
        break;
      }
      if (FindIgnoreCase(line, "The following message has been deleted.") != std::string::npos) {
        message.bodyLength = 0;
        message.daVinciDeleted = true;
        ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Another Da Vinci `Message Deleted' message!"));
        break;
      }
      if (end) break;
      out += line;
      out += "\r\n";
      // Counts the characters without line ends: "Hi" and "there" add 7 here but take 11 bytes in
      // the file.
      message.bodyLength += line.size();
      if (out.size() >= kWorkBuffer) {
        ORVIK_RETURN_IF_ERROR(work.Write(out));
        out.clear();
      }
    }
    reader.Reset();
    // Writes what is left below the buffer size; for a short message this is the only write.
    ORVIK_RETURN_IF_ERROR(work.Write(out));
  }
  return work.Close();
}

// The header lines the gateway acts on, the reply address and the
// gateway's own address as the sender wrote it.
Status FindHeaderFields(Gateway& gateway) {
  InboundMessage& m = gateway.message;
  const std::string& header = m.headerText;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Finding information in message"));
  m.toValue = Value(header, "TO:");
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  To: ", m.toValue}));

  std::string conversation = Value(header, "Conversation-ID:");
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Conversation-ID: ", conversation}));
  if (!conversation.empty()) {
    m.conversationLine = "Conversation-ID: " + conversation;
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  ", m.conversationLine}));
  }
  const std::string& passThrough = gateway.setup.passThroughKeyword;
  if (!passThrough.empty()) {
    std::string value = Value(header, passThrough);
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  PassThru: ", value}));
    if (!value.empty()) {
      m.passThroughLine = passThrough + " " + value;
      ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  ", m.passThroughLine}));
    }
  }

  // The reply address is taken from Replies-To, then Re-Sent-By, then From, the first that is not
  // empty.
  m.replyAddress = Value(header, "REPLIES-TO:");
  if (!m.replyAddress.empty()) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Replies-To: ", m.replyAddress}));
  }
  if (m.replyAddress.empty()) {
    m.replyAddress = Value(header, "RE-SENT-BY:");
    // Re-Sent-By counts only up to its semicolon: "ANN @ HQ; more" gives "ANN @ HQ".
    size_t semicolon = m.replyAddress.find(';');
    if (semicolon != std::string::npos) m.replyAddress = Trim(m.replyAddress.substr(0, semicolon));
  }
  if (m.replyAddress.empty()) m.replyAddress = Value(header, "FROM:");
  // An address without "@" is replaced by Sender whichever line it came from, even if Sender is
  // empty. DecideMessage deals with an unusable result.
  if (m.replyAddress.find('@') == std::string::npos) m.replyAddress = Value(header, "SENDER:");
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  From: ", m.replyAddress}));
  m.senderDisplay = m.replyAddress;
  m.ownAddress = m.toValue;

  m.subject = Value(header, "SUBJECT:");
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Subject: ", m.subject}));
  m.request = m.subject;
  m.mcbOptions = Value(header, "MCB-OPTIONS:");
  if (!m.mcbOptions.empty()) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  MCB-Options: ", m.mcbOptions}));
  }
  // Sender and subject are known from here on, so the box can show them before a receipt is sent.
  RefreshJobStatus(gateway);

  if (!m.mcbOptions.empty()) {
    // The options are read by position and in upper case only. "NYNODDD" has Y second and N third,
    // so it asks for a receipt and turns off error acknowledgements; a value too short for a
    // position leaves that option unset.
    if (m.mcbOptions.size() >= 3 && m.mcbOptions[2] == 'N') {
      m.noErrorAck = true;
      ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  No Acknowledgement on Errors"));
    }
    if (m.mcbOptions.size() >= 2 && m.mcbOptions[1] == 'Y') {
      // The general cut at "[" comes further down, after the receipt has gone, so it is made here
      // as well.
      size_t bracket = m.ownAddress.find('[');
      if (bracket != std::string::npos) m.ownAddress.resize(bracket);
      m.messageId = Value(header, "MESSAGE-ID:");
      ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Message-ID: ", m.messageId}));
      if (!m.messageId.empty()) ORVIK_RETURN_IF_ERROR(SendReadReceipt(gateway));
    }
  }

  m.extendedAddress = ExtractBetween(m.toValue, "{", "}");
  if (!m.extendedAddress.empty()) {
    m.ownAddress = ExtractBetween(header, "TO:", "{");
    // A second "{" means a nested address, which is put together again from its upper-cased outer
    // part and its inner part as written. The "}" added below gives the inner part its closing
    // brace, because the first extraction stopped short of it.
    std::string outer = ExtractBetween(m.toValue, "{", "{");
    if (!outer.empty()) {
      std::string inner = ExtractBetween(m.extendedAddress + "}", "{", "}");
      m.extendedAddress = UpperCase(outer) + " {" + inner + "}";
    }
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Extended Address: ", m.extendedAddress}));
  }
  size_t bracket = m.ownAddress.find('[');
  if (bracket != std::string::npos) m.ownAddress.resize(bracket);
  m.ownAddress = UpperCase(m.ownAddress);

  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "READSOURCE:"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Reading message"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Finding information in message"));
  m.subject = Value(header, "SUBJECT:");
  if (FindAttachmentFile(header, &m.attachmentFile)) {
    m.attachmentName = Value(header, "ATTACHMENT-NAME:");
  }

  m.errorReportText = Value(header, "ERROR-REPORT:");
  // A code other than 0 makes DecideMessage treat the message as an error report; a value that
  // does not start with a number gives 0.
  m.errorReportCode = LeadingNumber(m.errorReportText);
  if (m.errorReportCode != 0) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(
        gateway, "  Error-Report: " + std::string(" ") + std::to_string(m.errorReportCode)));
  }
  return Status::Ok();
}

}  // namespace

bool FindAttachmentFile(std::string_view header, std::string* file) {
  constexpr std::string_view kKeyword = "ATTACHMENT:";
  for (size_t at = FindIgnoreCase(header, kKeyword); at != std::string::npos;
       at = FindIgnoreCase(header, kKeyword, at + 1)) {
    // The keyword counts only after a line feed or a digit from 1 to 8, so "2Attachment:" matches
    // but the word inside running text does not. A match at the very start of the header is passed
    // over too. The first accepted match ends the search, even if its value is empty.
    const char before = at == 0 ? '\0' : header[at - 1];
    if (before == '\n' || (before >= '1' && before <= '8')) {
      *file = HeaderTextValue(header.substr(at), kKeyword);
      return true;
    }
  }
  return false;
}

int LeadingNumber(const std::string& text) {
  std::string s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Summing in a double lets a long row of digits grow past the int range without overflow.
  double value = 0;
  bool digits = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) {
      value += (s[i] - '0') * scale;
      digits = true;
    }
  }
  if (!digits) return 0;
  // Halves go away from zero: "12.5 KB" gives 13 and "-12.5" gives -13.
  value = RoundHalfAway(negative ? -value : value);
  // The limits come before the cast, because converting a double outside the int range is
  // undefined.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

Status ProcessMessage(Gateway& gateway, MessageHandler& handler, const std::string& fileName,
                      Disposition* disposition) {
  return ProcessMessage(gateway, handler, fileName, nullptr, disposition);
}

Status ProcessMessage(Gateway& gateway, MessageHandler& handler, const std::string& fileName,
                      OpenedQueueFile* opened, Disposition* disposition) {
  ORVIK_RETURN_IF_ERROR(ReadMessage(gateway, fileName, opened));
  return DecideMessage(gateway, handler, disposition);
}

Status DecideMessage(Gateway& gateway, MessageHandler& handler, Disposition* disposition) {
  InboundMessage& m = gateway.message;
  const std::string reply = UpperCase(m.replyAddress);
  // Error reports are taken out before the reply address is checked, so one without a usable
  // address is still forwarded.
  if (reply.find("-MAISER-") != std::string::npos || reply.find("FAXSERVE") != std::string::npos ||
      m.errorReportCode != 0) {
    ORVIK_RETURN_IF_ERROR(ForwardErrorReport(gateway));
    *disposition = Disposition::kHandled;
    return Status::Ok();
  }
  const std::string replyForm = WrittenForm(m.replyAddress);
  // An answer to the gateway's own address would come back as a new request, so the message is set
  // aside instead.
  if (EqualsIgnoreCase(replyForm, WrittenForm(m.ownAddress))) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"ERROR: Can't Send Message to ", replyForm}));
    *disposition = Disposition::kSetAside;
    return Status::Ok();
  }
  bool refused = false;
  ORVIK_RETURN_IF_ERROR(RefuseUndeliverableReply(gateway, &refused, disposition));
  if (refused) return Status::Ok();
  RefreshJobStatus(gateway);
  // A dot in the gateway's address, as the sender wrote it, marks a list's own address.
  m.toList = m.ownAddress.find('.') != std::string::npos;
  return handler.Dispatch(gateway, disposition);
}

Status RefuseUndeliverableReply(Gateway& gateway, bool* refused, Disposition* disposition) {
  const std::string& reply = gateway.message.replyAddress;
  *refused = false;
  std::string why;
  const ReplyAddressCheck check = CheckReplyAddress(gateway.setup, reply);
  // The two refusals end differently: without a usable address the message is kept as ".BAD",
  // while one from the gateway's own host is deleted. For a good address *disposition is left for
  // the handler to set.
  if (check == ReplyAddressCheck::kUnusable) {
    why = "No usable reply address: \"" + reply + "\"";
    *disposition = Disposition::kSetAside;
  } else if (check == ReplyAddressCheck::kOnGatewayHost) {
    // The message is consumed: answering would only feed it back to us.
    why = "Can't send message to " + WrittenForm(reply) + " on the gateway's own host";
    *disposition = Disposition::kHandled;
  } else {
    return Status::Ok();
  }
  *refused = true;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"ERROR: ", why}));
  DosFile log;
  // WriteLogEntry hands back the open log, so the reason lands right under the entry; it is closed
  // here.
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, &log));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("         ERROR: " + why));
  return log.Close();
}

Status ReadMessage(Gateway& gateway, const std::string& fileName) {
  return ReadMessage(gateway, fileName, nullptr);
}

Status ReadMessage(Gateway& gateway, const std::string& fileName, OpenedQueueFile* opened) {
  gateway.message = InboundMessage();
  gateway.display = RequestDisplay();
  InboundMessage& message = gateway.message;
  message.fileName = fileName;

  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Opening ", fileName}));
  OpenedQueueFile own;
  // A caller may pass a file it has already opened, with its size and the bytes read so far. If
  // there is none, or it is not open, the file is opened here with an empty head.
  if (opened == nullptr || !opened->file.isOpen()) {
    // The size the lookup found is the message's: MHS hands over closed files.
    HostFileInfo info;
    ORVIK_RETURN_IF_ERROR(gateway.platform.dos->Open(QueueFile(gateway.setup, fileName),
                                                     DosAccess::kRead, DosShare::kDenyNone,
                                                     &own.file, &info));
    own.size = info.size;
    opened = &own;
  }
  DosFile& file = opened->file;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Reading message"));
  uint64_t textStart = 0;
  ORVIK_RETURN_IF_ERROR(
      ReadHeader(file, opened->size, std::move(opened->head), message, &textStart));
  // The bytes were moved into the header; clearing leaves the caller's string in a known state.
  opened->head.clear();
  ORVIK_RETURN_IF_ERROR(CopyMessageText(gateway, file, opened->size, textStart));
  // The fields come from the header in memory, so the queue file can be closed before the run
  // cycle deletes or renames it.
  ORVIK_RETURN_IF_ERROR(file.Close());

  return FindHeaderFields(gateway);
}

}  // namespace orvik
