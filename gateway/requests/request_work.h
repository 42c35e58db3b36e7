// RequestWork: the working values of the one request being answered, set by
// the dispatch before ExecuteRequest runs and changed by its steps. The
// values its template names are in the TemplateValues beside it.
#pragma once

#include <string>

#include "gateway/core/message_handler.h"
#include "platform/dos_files.h"

namespace orvik {

struct RequestWork {
  std::string requestText;         // the command, switches cut off where the dispatch says
  std::string answerSubject;       // %subject%; empty: the template's subject
  std::string attachmentBaseName;  // at most eight characters (or a catalogue name)
  std::string copiesToLine;        // "Copies-to: ..." header line, empty when none
  std::string category;            // the catalogue category of an INDEX request
  bool importSwitch = false;
  bool zipSwitch = false;
  bool dirSwitch = false;
  bool execSwitch = false;
  bool listsFlag = false;   // the catalogue of discussion lists, imported and removed
  bool logRequest = false;  // a password holder's /LOG: -LIBRARY.LOG goes after its copy

  // Set while the request is executed.
  // kHandled once the request's target was found or its option ran; a
  // missing or illegal target leaves the message to be set aside.
  Disposition disposition = Disposition::kSetAside;
  std::string templatePath;
  // The target's lookup, so that the copy step opens it without a second.
  DosFoundPath target;
  // A file made for this answer alone (list catalogue, listing, command
  // output): removed once imported. Nothing else is ever removed.
  std::string temporarySource;
  std::string listingPath;  // the directory listing's file, when one was written
  // Compression or the command produced nothing: the answer is the error
  // template's, even with /IMPORT (there is no output to import).
  bool optionFailed = false;
};

}  // namespace orvik
