// Taking an Internet message apart with GMime.
#include <gmime/gmime.h>

#include <string>

#include "bridge/inbound_rules.h"
#include "bridge/mime_library.h"
#include "bridge/receive_parts.h"

namespace orvik::bridge {
namespace {

// Where the header ends in the raw bytes: the first empty line, or the end.
size_t HeaderLength(const std::string& bytes) {
  // Each LF is tested for an empty line right after it, ended by LF or by CR LF. The length takes
  // in the last header line's own line end but not the empty line: "A: b\r\n\r\nHi" has its first
  // LF at 5, so the result is 6.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    const size_t next = at + 1;
    if (next < bytes.size() && bytes[next] == '\n') return next;
    if (next + 1 < bytes.size() && bytes[next] == '\r' && bytes[next + 1] == '\n') return next;
  }
  // With no empty line the whole message counts as header, so a long one is refused by the size
  // check in ParseReceivedMail.
  return bytes.size();
}

// The value stays GMime's own, so it is copied. An absent header and an empty one look the same to
// the caller.
std::string HeaderOf(GMimeObject* object, const char* name) {
  const char* value = g_mime_object_get_header(object, name);
  return value == nullptr ? std::string() : std::string(value);
}

// A part with a file name or an attachment disposition is an attachment,
// whatever its type.
bool IsAttachment(GMimePart* part) {
  // An empty file name counts as none; then the disposition alone decides.
  const char* fileName = g_mime_part_get_filename(part);
  return (fileName != nullptr && *fileName != '\0') || g_mime_part_is_attachment(part);
}

bool IsText(GMimeObject* object, const char* subtype) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  return type != nullptr && g_mime_content_type_is_type(type, "text", subtype);
}

// The text in UTF-8: GMime decodes the transfer encoding and converts from
// the part's charset.
std::string TextOf(GMimeTextPart* part) {
  // GMime hands over a newly allocated string, which must be freed with g_free once copied.
  char* text = g_mime_text_part_get_text(part);
  if (text == nullptr) return std::string();
  std::string result(text);
  g_free(text);
  return result;
}

// A part without content is an empty attachment, not an error. When decoding fails, *bytes stays
// empty.
Status DecodedContent(GMimePart* part, std::string* bytes) {
  bytes->clear();
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return Status::Ok();
  GObjectRef<GMimeStream> memory(g_mime_stream_mem_new());
  if (g_mime_data_wrapper_write_to_stream(content, memory.get()) < 0) {
    return Status::Invalid("the attachment cannot be decoded");
  }
  // The array belongs to the memory stream, so it is copied before the stream is let go. The
  // explicit length keeps NUL bytes inside the file.
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  if (array != nullptr) bytes->assign(reinterpret_cast<const char*>(array->data), array->len);
  return Status::Ok();
}

// The first plain text, HTML text and attachment, in the order the parts
// come; an embedded message is looked into for its depth only, since its
// text and files are another sender's.
struct PartWalk {
  // These pointers are borrowed from the message's part tree: they hold no reference and are valid
  // only while the message lives.
  GMimeTextPart* plain = nullptr;
  GMimeTextPart* html = nullptr;
  GMimePart* attachment = nullptr;
  bool tooDeep = false;
};

// The walk goes no deeper than the limit, so its own recursion is bounded.
void Walk(GMimeObject* object, int depth, bool collect, PartWalk* walk) {
  if (object == nullptr || walk->tooDeep) return;
  if (GMIME_IS_MULTIPART(object) || GMIME_IS_MESSAGE_PART(object)) {
    // Depth counts the containers around an object, the top one being at 0. Were the limit 2, a
    // text part inside two multiparts would pass at depth 2, but a third multipart there would be
    // refused.
    if (depth >= kMaxMimeDepth) {
      walk->tooDeep = true;
      return;
    }
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(object);
      const int count = g_mime_multipart_get_count(multipart);
      for (int i = 0; i < count && !walk->tooDeep; ++i) {
        Walk(g_mime_multipart_get_part(multipart, i), depth + 1, collect, walk);
      }
    } else {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      // Passing false here holds for everything below, because the multipart branch hands collect
      // on unchanged.
      if (inner != nullptr) Walk(g_mime_message_get_mime_part(inner), depth + 1, false, walk);
    }
    return;
  }
  // Tested only after the containers, so that embedded messages are still measured for depth.
  if (!collect || !GMIME_IS_PART(object)) return;
  GMimePart* part = GMIME_PART(object);
  // The attachment test comes before the text tests; otherwise a text file sent along could be
  // taken for the mail's own text. Later attachments are passed over.
  if (IsAttachment(part)) {
    if (walk->attachment == nullptr) walk->attachment = part;
  } else if (GMIME_IS_TEXT_PART(object) && IsText(object, "plain")) {
    if (walk->plain == nullptr) walk->plain = GMIME_TEXT_PART(object);
  } else if (GMIME_IS_TEXT_PART(object) && IsText(object, "html")) {
    if (walk->html == nullptr) walk->html = GMIME_TEXT_PART(object);
  }
}

// Takes the first mailbox in From. A group has no address of its own and is skipped without
// looking at its members; if no mailbox is found, hasFrom stays false.
void TakeFrom(GMimeMessage* message, ReceivedMail* mail) {
  InternetAddressList* from = g_mime_message_get_from(message);
  const int count = from == nullptr ? 0 : internet_address_list_length(from);
  for (int i = 0; i < count; ++i) {
    InternetAddress* address = internet_address_list_get_address(from, i);
    if (!INTERNET_ADDRESS_IS_MAILBOX(address)) continue;
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
    const char* name = internet_address_get_name(address);
    mail->hasFrom = true;
    mail->fromAddress = addr == nullptr ? "" : addr;
    mail->fromName = name == nullptr ? "" : name;
    return;
  }
}

}  // namespace

// The header size is checked before GMime sees the bytes, and the nesting before any field is
// filled. A failure to decode the attachment comes last and leaves the other fields set, so the
// result counts only when the status is Ok.
Status ParseReceivedMail(const std::string& bytes, ReceivedMail* mail) {
  *mail = ReceivedMail();
  if (HeaderLength(bytes) > kMaxHeaderBytes) {
    return Status::Invalid("its header is over " + std::to_string(kMaxHeaderBytes) + " bytes");
  }
  StartMime();
  GObjectRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GObjectRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (message.get() == nullptr) return Status::Invalid("it is not an Internet message");

  PartWalk walk;
  // The walk's pointers are used further down, so message must stay in scope until the attachment
  // is decoded.
  Walk(g_mime_message_get_mime_part(message.get()), 0, true, &walk);
  if (walk.tooDeep) {
    return Status::Invalid("its MIME parts nest deeper than " + std::to_string(kMaxMimeDepth));
  }
  GMimeObject* top = GMIME_OBJECT(message.get());
  TakeFrom(message.get(), mail);
  const char* subject = g_mime_message_get_subject(message.get());
  if (subject != nullptr) mail->subject = subject;
  mail->autoSubmitted = HeaderOf(top, "Auto-Submitted");
  mail->precedence = HeaderOf(top, "Precedence");
  if (walk.plain != nullptr) {
    mail->text = TextOf(walk.plain);
  } else if (walk.html != nullptr) {
    // HTML is used only when no plain part was found, even if it came first in the message. It is
    // brought to UTF-8 before its tags are dropped.
    mail->text = TextOfHtml(TextOf(walk.html));
    mail->textFromHtml = true;
  }
  if (walk.attachment != nullptr) {
    mail->hasAttachment = true;
    const char* fileName = g_mime_part_get_filename(walk.attachment);
    // A part can be an attachment by its disposition alone, so the name may stay empty while
    // hasAttachment is true.
    if (fileName != nullptr) mail->attachmentFileName = fileName;
    ORVIK_RETURN_IF_ERROR(DecodedContent(walk.attachment, &mail->attachmentBytes));
  }
  return Status::Ok();
}

}  // namespace orvik::bridge
