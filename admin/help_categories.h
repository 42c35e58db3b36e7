// The help categories of the administration program's screens: the pages
// of ORVIKADM.HLP that F1 shows while each screen has the focus.
#pragma once

namespace orvik {

inline constexpr int kHelpListBrowser = 1;  // also the subscriber list
inline constexpr int kHelpListForm = 20;
inline constexpr int kHelpListName = 21;
inline constexpr int kHelpDescription = 22;
inline constexpr int kHelpAdministrator = 23;  // also the list address
inline constexpr int kHelpApproval = 24;
inline constexpr int kHelpSizeLimit = 25;
inline constexpr int kHelpHistoryLog = 26;
inline constexpr int kHelpRepliesToList = 27;
inline constexpr int kHelpDistribute = 28;
inline constexpr int kHelpDeleteQuestion = 101;
inline constexpr int kHelpSaveQuestion = 102;
inline constexpr int kHelpAddUser = 210;
inline constexpr int kHelpNotice = 500;

}  // namespace orvik
