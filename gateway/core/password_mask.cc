/*
 * Replaces the access password in text by a fixed mask. MaskPassword and AppendMasked always copy,
 * while MaskedView copies only when there is something to mask; all of them end in
 * AppendMaskedFrom, which is given the first match so that it is not searched for twice.
 */
#include "gateway/core/password_mask.h"

#include "common/text.h"

namespace orvik {
namespace {

// Appends text to *out with every occurrence of the password masked; `at` is
// the first occurrence (npos: none).
void AppendMaskedFrom(std::string_view password, std::string_view text, size_t at,
                      std::string* out) {
  // With the password "abc", "xABCyabc" gives "x", mask, "y", mask: `from` moves to 4, then to 8.
  size_t from = 0;
  for (; at != std::string_view::npos; at = FindIgnoreCase(text, password, from)) {
    out->append(text, from, at - from);
    out->append(kPasswordMask);
    from = at + password.size();
  }
  out->append(text, from);
}

}  // namespace

std::string MaskPassword(const GatewaySetup& setup, std::string_view text) {
  std::string masked;
  AppendMasked(setup, text, &masked);
  return masked;
}

void AppendMasked(const GatewaySetup& setup, std::string_view text, std::string* out) {
  const std::string& password = setup.accessPassword;
  // An empty password must not reach the loop, where `from` advances by the password's length.
  if (password.empty()) {
    out->append(text);
    return;
  }
  AppendMaskedFrom(password, text, FindIgnoreCase(text, password), out);
}

std::string_view MaskedView(const GatewaySetup& setup, std::string_view text,
                            std::string* storage) {
  const std::string& password = setup.accessPassword;
  if (password.empty()) return text;
  const size_t first = FindIgnoreCase(text, password);
  if (first == std::string_view::npos) return text;
  // `text` must not be a view into *storage, which is emptied here before `text` is copied.
  storage->clear();
  AppendMaskedFrom(password, text, first, storage);
  return *storage;
}

}  // namespace orvik
