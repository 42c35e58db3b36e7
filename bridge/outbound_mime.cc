/*
 * Turns a described outbound message and its attachment bytes into one MIME text by filling in a
 * GMime message object and writing it to memory. The headers come first, some chosen by the
 * message's kind, then the body: a bare text part, or a multipart with the text ahead of the
 * attachments. The part builders return a reference the caller must drop; the message and the
 * multipart take their own, so the local holders can let go.
 */
#include "bridge/outbound_mime.h"

#include <gmime/gmime.h>

#include "bridge/internet_address.h"
#include "bridge/mail_charset.h"
#include "bridge/mime_library.h"
#include "common/text.h"

namespace orvik::bridge {
namespace {

void AddMailboxes(GMimeMessage* message, GMimeAddressType type,
                  const std::vector<MailboxName>& mailboxes) {
  for (const MailboxName& mailbox : mailboxes) {
    g_mime_message_add_mailbox(message, type, mailbox.displayName.c_str(), mailbox.address.c_str());
  }
}

void SetHeader(GMimeMessage* message, const char* name, const std::string& value) {
  g_mime_object_set_header(GMIME_OBJECT(message), name, value.c_str(), nullptr);
}

// For list DEMO without a listsDomain, List-Id becomes <demo.DOMAIN>. The unsubscribe request goes
// to the library's address, not the list's, and its colon is written %3A because it sits in a
// mailto URL: decoded, the subject reads DESUBSCRIBE:DEMO.
void SetListHeaders(GMimeMessage* message, const OutboundMessage& outbound,
                    const BridgeConfig& config) {
  const std::string list = LowerCase(outbound.listName);
  const std::string idDomain = config.listsDomain.empty() ? config.domain : config.listsDomain;
  SetHeader(message, "List-Id", "<" + list + "." + idDomain + ">");
  SetHeader(message, "List-Post", "<mailto:" + ListInternetAddress(config, list) + ">");
  SetHeader(message, "List-Unsubscribe",
            "<mailto:" + LowerCase(config.library) + "@" + config.domain +
                "?subject=DESUBSCRIBE%3A" + UpperCase(outbound.listName) + ">");
}

GMimeObject* TextPart(const std::string& text) {
  GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
  g_mime_text_part_set_text(part, text.c_str());
  g_mime_text_part_set_charset(part, "utf-8");
  // Every line 7-bit, so no transfer agent on the way has to convert it.
  g_mime_object_encode(GMIME_OBJECT(part), GMIME_ENCODING_CONSTRAINT_7BIT);
  return GMIME_OBJECT(part);
}

GMimeObject* AttachmentPart(const ParcelAttachment& attachment, const std::string& bytes) {
  GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
  g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  g_mime_part_set_filename(part, Utf8FromCp437(attachment.name).c_str());
  GObjectRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  // The default encoding marks the stream as raw bytes; the base64 chosen below is applied when
  // the message is written.
  GObjectRef<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  return GMIME_OBJECT(part);
}

}  // namespace

std::string FormatOutboundMime(const OutboundMessage& outbound, const BridgeConfig& config,
                               const DateTime& now, const std::vector<std::string>& parcels) {
  StartMime();
  GObjectRef<GMimeMessage> message(g_mime_message_new(TRUE));
  GMimeMessage* m = message.get();
  AddMailboxes(m, GMIME_ADDRESS_TYPE_FROM, {outbound.from});
  // Also taken when the only Internet recipients are in Copies-To: the empty group gives a To
  // header that names nobody.
  if (outbound.to.empty()) {
    GObjectRef<InternetAddress> group(internet_address_group_new("undisclosed-recipients"));
    internet_address_list_add(g_mime_message_get_addresses(m, GMIME_ADDRESS_TYPE_TO), group.get());
  } else {
    AddMailboxes(m, GMIME_ADDRESS_TYPE_TO, outbound.to);
  }
  AddMailboxes(m, GMIME_ADDRESS_TYPE_CC, outbound.copies);
  g_mime_message_set_subject(m, outbound.subject.c_str(), "utf-8");
  GDateTime* date =
      g_date_time_new_local(now.year, now.month, now.day, now.hour, now.minute, now.second);
  // GLib returns null for an impossible date such as month 13; the date is then left unset.
  if (date != nullptr) {
    g_mime_message_set_date(m, date);
    g_date_time_unref(date);
  }
  char* id = g_mime_utils_generate_message_id(config.domain.c_str());
  g_mime_message_set_message_id(m, id);
  g_free(id);
  SetHeader(m, "MIME-Version", "1.0");
  if (outbound.kind == OutboundKind::kAnswer) SetHeader(m, "Auto-Submitted", "auto-replied");
  if (outbound.kind == OutboundKind::kListPost) SetListHeaders(m, outbound, config);
  // Author posts are list mail too, but have no list name, so they get this header without the
  // List- ones.
  if (outbound.kind != OutboundKind::kAnswer) SetHeader(m, "Precedence", "list");

  if (outbound.attachments.empty()) {
    GObjectRef<GMimeObject> text(TextPart(outbound.text));
    g_mime_message_set_mime_part(m, text.get());
  } else {
    GObjectRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    GObjectRef<GMimeObject> text(TextPart(outbound.text));
    g_mime_multipart_add(mixed.get(), text.get());
    // Attachments and parcels pair up by index; stopping at the shorter list keeps both lookups in
    // range.
    for (size_t i = 0; i < outbound.attachments.size() && i < parcels.size(); ++i) {
      GObjectRef<GMimeObject> part(AttachmentPart(outbound.attachments[i], parcels[i]));
      g_mime_multipart_add(mixed.get(), part.get());
    }
    g_mime_message_set_mime_part(m, GMIME_OBJECT(mixed.get()));
  }

  GObjectRef<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, out.get());
  // The array belongs to the stream, so its bytes are copied into the result before the stream is
  // dropped.
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

}  // namespace orvik::bridge
