#include "gateway/core/password_mask.h"

#include "common/text.h"

namespace orvik {

std::string MaskPassword(const GatewaySetup& setup, const std::string& text) {
  const std::string& password = setup.accessPassword;
  if (password.empty()) return text;
  std::string masked;
  size_t from = 0;
  for (size_t at = FindIgnoreCase(text, password); at != std::string::npos;
       at = FindIgnoreCase(text, password, from)) {
    masked.append(text, from, at - from);
    masked += kPasswordMask;
    from = at + password.size();
  }
  masked.append(text, from, std::string::npos);
  return masked;
}

}  // namespace orvik
