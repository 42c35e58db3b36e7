/*
 * Works out once what the messages of a distribution share, and writes those messages and the
 * rejection as SMF-70 header lines followed by text. PrepareListPost fills a ListPost, which
 * WriteDistributedMessage then reads for each batch, so it has to run before the first batch.
 * SendRejection needs no ListPost: it builds its message from the inbound one and the list's
 * settings. Both writers open an Answer, write the header lines before the body and close it last;
 * a failing step returns at once, before the Close.
 */
#include "gateway/lists/distributed_message.h"

#include "common/dates.h"
#include "common/text.h"
#include "gateway/core/answer.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/templates.h"
#include "gateway/lists/list_notice.h"
#include "mail/address_forms.h"
#include "platform/clock.h"

namespace orvik {
namespace {

// "On 21 Dec 1994 at 16:20, sender wrote:"
std::string AttributionLine(Gateway& gateway) {
  // One reading of the clock serves both the date and the time, so the pair cannot straddle
  // midnight. The substr keeps the first five characters of the time, the 16:20 of the example.
  const DateTime now = gateway.platform.clock->Now();
  return "On " + FormatLongDate(now) + " at " + FormatTime(now).substr(0, 5) + ", " +
         PersonalNameForm(gateway.message.savedReplyAddress) + " wrote:";
}

// The Send-To field: the addresses joined by comma, LF and a blank; a lone
// LF after the last.
std::string SendToField(const std::vector<std::string>& batch) {
  // Two addresses A and B give "Send-To: A,", then " B" on a line of its own. The batch must not
  // be empty: the field would then have no line end, and the header line written next would run on
  // from it.
  std::string field = "Send-To: ";
  for (size_t i = 0; i < batch.size(); ++i) {
    field += batch[i];
    field += i + 1 < batch.size() ? ",\n " : "\n";
  }
  return field;
}

// The copy is made first because its unique name is known only afterwards. That name goes into
// Attachment, while Attachment-Name keeps the name the sender gave the file. Both are header
// lines, so the call belongs among the other header lines.
Status WriteAttachmentCopy(Gateway& gateway, const std::string& sourcePath, Answer& answer) {
  UniqueCopy copy;
  ORVIK_RETURN_IF_ERROR(
      CopyToUniqueFile(gateway, sourcePath, InParcelDirectory(gateway.setup), &copy, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment: " + copy.copyName));
  return answer.WriteLine("Attachment-Name: " + gateway.message.attachmentName);
}

// The gateway's address the message came in by, with its extension.
std::string AddressSentTo(const InboundMessage& message) {
  // An extension NEWS adds "{NEWS}" after the written address; without an extension the address
  // stands alone.
  std::string address = WrittenForm(message.ownAddress);
  if (!message.extendedAddress.empty()) address += "{" + message.extendedAddress + "}";
  return address;
}

// An attachment the sender's mail program keeps its attributes in: never
// passed on.
bool IsAttributeFile(const std::string& attachmentName) {
  // The name is put in upper case first, so the marks match in any case, and find accepts them
  // anywhere in the name.
  const std::string name = UpperCase(attachmentName);
  return name.find("*BEYOND*") != std::string::npos ||
         name.find("ATTRIBS.BND") != std::string::npos;
}

}  // namespace

// Starts from a fresh ListPost, so a field not reached below keeps its default and nothing stays
// from an earlier use. The batch is no parameter here: the result has to fit every message of the
// distribution.
Status PrepareListPost(Gateway& gateway, const ListSettings& list, ListPost* post) {
  *post = ListPost();
  const InboundMessage& message = gateway.message;
  if (FlagIs(list.repliesFlag, 'Y')) {
    bool fromFile = false;
    ORVIK_RETURN_IF_ERROR(ReadListAddress(*gateway.platform.dos, gateway.setup.gatewayDir,
                                          list.name, &post->listAddressText, &fromFile));
    if (fromFile) {
      post->returnAddress = WrittenForm(post->listAddressText);
    } else {
      // Replies reach the list again through the address it was sent to.
      post->returnAddress = AddressSentTo(message);
    }
  } else {
    post->returnAddress = WrittenForm(message.savedReplyAddress);
  }

  std::string signature;
  ORVIK_RETURN_IF_ERROR(
      ListFilePath(gateway.setup.gatewayDir, list.name, ListFile::kSignature, &signature));
  bool hasSignature = false;
  // A list without a signature file is no error. The path is stored only when the file exists,
  // because WriteDistributedMessage takes a path that is not empty as proof that there is one to
  // import.
  ORVIK_RETURN_IF_ERROR(gateway.platform.dos->Lookup(signature, &hasSignature));
  if (hasSignature) post->signaturePath = signature;

  post->hasAttachment = !message.attachmentFile.empty();
  // Without this return the path below would be the bare parcel directory, with no file name after
  // it.
  if (!post->hasAttachment) return Status::Ok();
  post->attachmentPath = OutParcelDirectory(gateway.setup) + message.attachmentFile;
  post->attachmentSize = FileSizeOf(gateway, post->attachmentPath);
  // The kind is tested before the size, so a small attribute file does not become kWithinLimit,
  // the one fate for which a copy is sent.
  if (IsAttributeFile(message.attachmentName)) {
    post->fate = AttachmentFate::kAttributeFile;
  } else if (IsWithinSizeLimit(post->attachmentSize, list.sizeLimitKb)) {
    post->fate = AttachmentFate::kWithinLimit;
  } else {
    post->fate = AttachmentFate::kOverLimit;
  }
  // Built whichever fate was chosen, since the message carries this line even when the attachment
  // itself stays behind.
  post->attachedFileLine =
      AttachedFileLine(message.attachmentName, post->fate, post->attachmentSize, list.sizeLimitKb);
  return Status::Ok();
}

Status WriteDistributedMessage(Gateway& gateway, const ListSettings& list,
                               const std::vector<std::string>& batch, const ListPost& post) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  // To and From hold the same return address; the subscribers themselves appear only in Send-To.
  const std::string listLine = post.returnAddress + " (" + list.description + ")";
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + listLine));
  if (!post.listAddressText.empty()) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Return Address: " + post.listAddressText));
  }
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "  Sending message to " + std::to_string(batch.size()) + " recipients."));
  if (setup.debug) {
    for (size_t i = 0; i < batch.size(); ++i) {
      ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "   " + std::to_string(i + 1) + " : " + batch[i]));
    }
  }
  // Write, not WriteLine: the field brings its own line ends.
  ORVIK_RETURN_IF_ERROR(answer.Write(SendToField(batch)));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("From: " + listLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  // Both tests are needed, because fate is kWithinLimit by default even when there is no
  // attachment.
  if (post.hasAttachment && post.fate == AttachmentFate::kWithinLimit) {
    // Every message gets a copy of its own: MHS removes each with its message.
    ORVIK_RETURN_IF_ERROR(WriteAttachmentCopy(gateway, post.attachmentPath, answer));
  }
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + message.subject));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(message, answer));
  if (post.hasAttachment) ORVIK_RETURN_IF_ERROR(answer.WriteLine(post.attachedFileLine));
  if (FlagIs(list.distributionFlag, 'Y')) {
    if (!post.signaturePath.empty()) {
      ORVIK_RETURN_IF_ERROR(ImportTextFile(gateway, post.signaturePath, answer));
    }
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(AttributionLine(gateway)));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  }
  // A message may consist of an attachment alone; its body length is then zero and no text is
  // imported.
  if (message.bodyLength != 0) {
    ORVIK_RETURN_IF_ERROR(ImportTextFile(gateway, PublicFile(setup, kMessageWorkFile), answer));
  }
  return answer.Close();
}

Status SendRejection(Gateway& gateway, const ListSettings& list, const std::string& reason) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string administrator = ListAdministrator(gateway, list);
  // Tested before the Answer is opened, so a refused address leaves no message begun. The result
  // is that of ShowStatus, which lets Refuse go on to the notice for the sender.
  if (!MaySendTo(gateway, administrator)) {
    return ShowStatus(gateway, "  ERROR: Can't Send Message to " + WrittenForm(administrator));
  }
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + administrator));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("From: " + AddressSentTo(message) + " (" + list.description + ")"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  const bool attached = !message.attachmentFile.empty();
  // Without an attachment this is only the directory; both uses below are guarded by `attached`.
  const std::string attachmentPath = OutParcelDirectory(setup) + message.attachmentFile;
  // The administrator gets the attachment whatever its kind and size.
  if (attached) ORVIK_RETURN_IF_ERROR(WriteAttachmentCopy(gateway, attachmentPath, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: RJCT: " + message.subject));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(message, answer));
  const DateTime now = gateway.platform.clock->Now();
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Date and Time: " + FormatDate(now) + " at " + FormatTime(now)));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Distribute To: " + list.description + " (" + list.name + ")"));
  if (attached) {
    const double size = static_cast<double>(FileSizeOf(gateway, attachmentPath));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attached File: " + UpperCase(message.attachmentName) +
                                           "  (" + FormatListNumber(size) + " bytes)"));
  }
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Originated By: " + PersonalNameForm(message.savedReplyAddress)));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Reason sent  : " + reason));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(std::string(76, '-')));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  ORVIK_RETURN_IF_ERROR(ImportTextFile(gateway, PublicFile(setup, kMessageWorkFile), answer));
  return answer.Close();
}

}  // namespace orvik
