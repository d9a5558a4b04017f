// PrintJob: printing pages of the movie. A screen saver prints nothing: start
// answers as a print dialog the user cancelled, so no page is ever added.
#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"

namespace swf::avm1 {

void installPrintJob(Machine& m) {
    Object* proto = m.newPlain();
    defineClass(m, m.global, "PrintJob", proto,
                [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    defineMethod(m, proto, "start", [](Machine& m, Object*, std::span<Value>) -> Value {
        refuseRequest(m, "PrintJob.start");
        return false;
    });
    defineMethod(m, proto, "addPage",
                 [](Machine&, Object*, std::span<Value>) -> Value { return false; });
    defineMethod(m, proto, "send", [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    // The page sizes the dialog would fill in: none without a printer. They
    // enumerate orientation first, as the player lists them.
    for (const char* name :
         {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"}) {
        defineAccessor(
            m, proto, name, [](Machine&, Object*, std::span<Value>) -> Value { return 0.0; },
            nullptr, 0);
    }
}

}  // namespace swf::avm1
