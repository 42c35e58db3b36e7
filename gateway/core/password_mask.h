// The access password never appears in what the gateway shows or writes:
// status lines, logs and mail carry a fixed mask in its place.
#pragma once

#include <string>
#include <string_view>

#include "gateway/core/gateway_setup.h"

namespace orvik {

inline constexpr char kPasswordMask[] = "********";

// The text with every occurrence of the access password (any case) replaced
// by kPasswordMask; unchanged when there is no password.
std::string MaskPassword(const GatewaySetup& setup, std::string_view text);
// The same, appended to *out: for text that goes into a buffer being built.
void AppendMasked(const GatewaySetup& setup, std::string_view text, std::string* out);
// The masked text without a copy where nothing is masked: the text itself
// then, else the masked text kept in *storage (the view lives as long as
// both do).
std::string_view MaskedView(const GatewaySetup& setup, std::string_view text, std::string* storage);

}  // namespace orvik
