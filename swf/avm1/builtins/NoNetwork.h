#pragma once
// What the loading classes share: a movie in a screen saver reaches no file,
// network address or program. Each load, send or connect is refused with a
// diagnostic and answers as a failed load does, on a later frame.
#include <string>
#include <vector>

#include "../Machine.h"

namespace swf::avm1 {

// Records that `what` (e.g. "XML.load http://...") was not made.
void refuseRequest(Machine& m, const std::string& what);
// Calls target.method(args...) after the running frame, as a reply would come.
void answerLater(Machine& m, Object* target, const std::string& method,
                 std::vector<Value> args = {});
// load, send, sendAndLoad, addRequestHeader, getBytesLoaded and getBytesTotal
// for XML and LoadVars; `className` names them in diagnostics.
void installLoadMethods(Machine& m, Object* proto, const std::string& className);

}  // namespace swf::avm1
