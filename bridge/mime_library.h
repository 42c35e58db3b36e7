// GMime is initialised once per process before any of its calls; every
// bridge module that parses or builds MIME calls StartMime first.
#pragma once

namespace orvik::bridge {

void StartMime();

}  // namespace orvik::bridge
