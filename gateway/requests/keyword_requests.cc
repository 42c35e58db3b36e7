/*
 * Turns the first line of a message's subject into a table of requests and carries them out in
 * order. CollectRequests comes first: it parses the words, resolves them through the file index
 * and reports those that match nothing. AnswerKeywordRequests then walks the same table.
 * Subscription words are acted on during parsing and skipped in the walk, while file requests wait
 * for the walk. One TemplateValues object serves all answers, so it is cleared before each new set
 * of values is filled in.
 */
#include "gateway/requests/keyword_requests.h"

#include "common/text.h"
#include "gateway/core/answer.h"
#include "gateway/core/error_reports.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/lists/list_catalogue.h"
#include "gateway/lists/subscription.h"
#include "gateway/requests/file_index.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"

namespace orvik {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// "SUBSCRIBE:SALES" gives SALES. Without a colon the result is empty, and the subscription calls
// receive that empty name.
std::string ListNameAfterColon(const std::string& text) {
  const size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : Trim(text.substr(colon + 1));
}

// Cuts the request text before the switch (named in capitals) and trims it;
// false when absent.
bool CutBeforeSwitch(std::string* text, std::string_view name) {
  const size_t position = FindIgnoreCase(*text, name);
  if (position == std::string::npos) return false;
  *text = Trim(text->substr(0, position));
  return true;
}

// Translates a table entry into a new RequestWork, so no switch or file name carries over from the
// request before, and passes it to AnswerRequest.
Status AnswerOneRequest(Gateway& gateway, TemplateValues& values, const RequestEntry& entry,
                        Disposition* disposition) {
  RequestWork work;
  work.requestText = entry.command;
  gateway.message.itemInHand = work.requestText;
  RefreshJobStatus(gateway);
  // Must come before the option and description are set below, since it empties both.
  ClearAnswerValues(&values);
  work.answerSubject = entry.keyword + ": " + entry.description;
  values.option = entry.keyword;
  values.description = entry.description;
  work.category = entry.category;
  work.listsFlag = entry.listCatalogue;
  // Hands over the catalogue file written during parsing. ImportStep deletes its source only when
  // it is this path, so without the assignment the file would stay on disk.
  if (entry.listCatalogue) work.temporarySource = entry.catalogueFile;
  // Looked for before the cuts below, because each cut drops everything from its switch to the
  // end: in "A.TXT/ZIP/IMPORT" the /IMPORT would be gone. It is not cut itself; ImportStep drops
  // it by cutting at the first "/".
  work.importSwitch = FindIgnoreCase(work.requestText, "/IMPORT") != std::string::npos;
  if (CutBeforeSwitch(&work.requestText, "/ZIP")) {
    work.zipSwitch = true;
    work.attachmentBaseName = entry.keyword.substr(0, 8);
  }
  work.copiesToLine.clear();
  if (CutBeforeSwitch(&work.requestText, "/EXEC")) {
    work.execSwitch = true;
    work.attachmentBaseName = entry.keyword.substr(0, 8);
  }
  return AnswerRequest(gateway, work, values, disposition);
}

}  // namespace

void ClearAnswerValues(TemplateValues* values) {
  values->option.clear();
  values->subject.clear();
  values->status.clear();
  values->action.clear();
  values->attachmentName.clear();
  values->description.clear();
  values->errorReportMark = false;
  values->adminNotice = false;
}

// Splits the list and prepares each entry before the index is consulted. An error in any entry
// ends the loop, and the entries after it are not prepared.
Status ParseKeywordList(Gateway& gateway, TemplateValues& values, const std::string& list,
                        RequestTable* table, Disposition* disposition) {
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Processing keyword list: ", list}));
  SplitKeywordList(list, table);
  const SetUpContext context = MakeSetUpContext(gateway.setup);
  for (RequestEntry& entry : table->entries) {
    // A copy, so the tests below see the word as it was split, whatever ApplyKeywordSetUps changes
    // in the entry.
    const std::string keyword = entry.keyword;
    if (keyword.starts_with("LISTS")) {
      std::string path;
      // The catalogue of lists is written now, to a file of its own, and the command is set to
      // import it. The path is also kept in catalogueFile, so the file can still be found and
      // deleted if the command is replaced later.
      ORVIK_RETURN_IF_ERROR(CreateUniqueFile(gateway, InParcelDirectory(gateway.setup), &path));
      ORVIK_RETURN_IF_ERROR(WriteListCatalogue(gateway, path));
      entry.command = path + "/IMPORT";
      entry.description = "List of Discussion Lists";
      entry.listCatalogue = true;
      entry.catalogueFile = path;
    }
    ApplyKeywordSetUps(context, &entry);
    // DESUBSCRIBE does not start with SUBSCRIBE, so at most one of these two branches runs for a
    // word.
    if (keyword.starts_with("SUBSCRIBE")) {
      ORVIK_RETURN_IF_ERROR(SubscribeRequest(gateway, values, &entry.description,
                                             ListNameAfterColon(entry.keyword), disposition));
    }
    if (keyword.starts_with("DESUBSCRIBE")) {
      ORVIK_RETURN_IF_ERROR(UnsubscribeRequest(gateway, values, &entry.description,
                                               ListNameAfterColon(entry.keyword), disposition));
    }
  }
  return Status::Ok();
}

Status CollectRequests(Gateway& gateway, TemplateValues& values, FileIndexCache& index,
                       RequestTable* table, Disposition* disposition) {
  std::string subject = gateway.message.subject;
  const size_t lineEnd = subject.find('\n');
  if (lineEnd != std::string::npos) subject.erase(lineEnd);
  // Upper case lets the keyword tests compare exactly, and the added blank means that the last
  // word is followed by one too.
  const std::string list = UpperCase(TrimLeft(subject)) + " ";
  *table = RequestTable();
  ORVIK_RETURN_IF_ERROR(ParseKeywordList(gateway, values, list, table, disposition));

  Dos& dos = *gateway.platform.dos;
  if (table->entries.empty()) {
    // Nothing to resolve; a file system that cannot tell still stops the message.
    bool indexExists = false;
    ORVIK_RETURN_IF_ERROR(dos.Lookup(LibraryIndexPath(gateway.setup), &indexExists));
  } else {
    // One look at the index tells whether it is there and whether the run's table is its.
    ORVIK_RETURN_IF_ERROR(ResolveRequests(gateway, index, table));
  }
  // A LISTS word that the index redefined leaves its catalogue file unused.
  for (RequestEntry& entry : table->entries) {
    // Once the flag is off, AnswerOneRequest no longer passes the file on, so it is deleted here.
    // This must precede the weeding, which may drop the entry that holds the path.
    if (!entry.listCatalogue && !entry.catalogueFile.empty()) {
      ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(entry.catalogueFile));
      entry.catalogueFile.clear();
    }
  }

  const std::string unmatched = WeedRequestTable(table);
  // With every word matched, the disposition stays as parsing left it.
  if (unmatched.empty()) return Status::Ok();
  ClearAnswerValues(&values);
  values.option = "NOTFOUND:";
  values.action = gateway.setup.displayName + " Error Report";
  values.status = "Not Found: " + unmatched;
  values.errorReportMark = true;
  ORVIK_RETURN_IF_ERROR(SendErrorReport(gateway, values, kBadKeysTemplate));
  *disposition = Disposition::kHandled;
  return ShowStatus(gateway, "  " + values.status);
}

Status AnswerKeywordRequests(Gateway& gateway, TemplateValues& values, RequestTable* table,
                             Disposition* disposition) {
  for (size_t i = 0; i < table->entries.size(); ++i) {
    RequestEntry& entry = table->entries[i];
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"Request ", std::to_string(i + 1), " - ",
                                               entry.keyword, ": ", entry.description}));
    if (Contains(entry.keyword, "SUBSCRIBE")) {
      // Answered while the list was parsed.
    } else if (Contains(entry.command, "SUBSCRIBE")) {
      // An index entry whose path is SUBSCRIBE:list or DESUBSCRIBE:list.
      if (entry.command.starts_with("SUBSCRIBE")) {
        ORVIK_RETURN_IF_ERROR(SubscribeRequest(gateway, values, &entry.description,
                                               ListNameAfterColon(entry.command), disposition));
      } else if (entry.command.starts_with("DESUBSCRIBE")) {
        ORVIK_RETURN_IF_ERROR(UnsubscribeRequest(gateway, values, &entry.description,
                                                 ListNameAfterColon(entry.command), disposition));
      }
    } else {
      ORVIK_RETURN_IF_ERROR(AnswerOneRequest(gateway, values, entry, disposition));
    }
    // Empties the entry but keeps its place, so the numbering and the loop bound hold.
    entry = RequestEntry();
    // ImportStep leaves its prefix set; without this reset the next request's status lines would
    // still carry it.
    gateway.display.operationPrefix.clear();
    gateway.display.answerSubject.clear();
  }
  return Status::Ok();
}

}  // namespace orvik
