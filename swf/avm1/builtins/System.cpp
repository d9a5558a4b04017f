// System: capabilities of a Windows desktop player, the security sandbox of
// a local movie, and settings calls that have nothing to show here.
#include "../../display/Stage.h"
#include "../Machine.h"
#include "Accessors.h"

namespace swf::avm1 {

namespace {

void installCapabilities(Machine& m, Object* system) {
    Object* caps = m.newPlain();
    m.defineOwn(system, "capabilities", caps, propFlags::DontEnum);
    const uint16_t fixed = propFlags::DontDelete | propFlags::ReadOnly;
    struct Answer {
        const char* name;
        Value value;
    };
    const Answer answers[] = {
        {"avHardwareDisable", false},
        {"hasAccessibility", true},
        {"hasAudio", true},
        {"hasAudioEncoder", true},
        {"hasEmbeddedVideo", true},
        {"hasIME", true},
        {"hasMP3", true},
        {"hasPrinting", true},
        {"hasScreenBroadcast", false},
        {"hasScreenPlayback", false},
        {"hasStreamingAudio", true},
        {"hasStreamingVideo", true},
        {"hasVideoEncoder", true},
        {"isDebugger", false},
        {"language", "en"},
        {"localFileReadDisable", true},
        {"manufacturer", "Adobe Windows"},
        {"os", "Windows XP"},
        {"pixelAspectRatio", 1},
        {"playerType", "StandAlone"},
        {"screenColor", "color"},
        {"screenDPI", 72},
        {"version", "WIN 8,0,22,0"},
    };
    for (const Answer& a : answers) m.defineOwn(caps, a.name, a.value, fixed);
    // The screen is the stage: a screen saver fills the screen with it.
    auto stageSize = [](bool width) -> NativeFunction {
        return [width](Machine& m, Object*, std::span<Value>) -> Value {
            const MovieInfo& info = m.stage().movie().info;
            return double((width ? info.widthTwips : info.heightTwips) / 20);
        };
    };
    defineAccessor(m, caps, "screenResolutionX", stageSize(true), nullptr, fixed);
    defineAccessor(m, caps, "screenResolutionY", stageSize(false), nullptr, fixed);
    defineAccessor(
        m, caps, "serverString",
        [](Machine& m, Object* caps, std::span<Value>) -> Value {
            Value os = m.get(caps, "os"), version = m.get(caps, "version");
            return "A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=t&PR=t&SP=f&SB=f&DEB=f&V=" +
                   m.toString(version) +
                   "&M=Adobe%20Windows&R=" + m.toString(m.get(caps, "screenResolutionX")) + "x" +
                   m.toString(m.get(caps, "screenResolutionY")) +
                   "&DP=72&COL=color&AR=1.0&OS=" + m.toString(os) +
                   "&L=en&PT=StandAlone&AVD=f&LFD=t";
        },
        nullptr, fixed);
}

void installSecurity(Machine& m, Object* system) {
    Object* security = m.newPlain();
    m.defineOwn(system, "security", security, propFlags::DontEnum);
    // A movie played from the saver file is local; it may not reach the network anyway.
    m.defineOwn(security, "sandboxType", std::string("localWithNetwork"),
                propFlags::DontDelete | propFlags::ReadOnly);
    for (const char* name : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"}) {
        defineMethod(m, security, name,
                     [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    }
}

}  // namespace

void installSystem(Machine& m) {
    Object* system = m.newPlain();
    m.defineOwn(m.global, "System", system, propFlags::DontEnum);
    installCapabilities(m, system);
    installSecurity(m, system);
    // The input method editor: a broadcaster that never has anything to say
    // (compositions reach text fields through the host's text input).
    Object* ime = m.newPlain();
    m.defineOwn(system, "IME", ime, propFlags::DontEnum);
    initializeBroadcaster(m, ime);
    m.defineOwn(system, "useCodepage", false, 0);
    m.defineOwn(system, "exactSettings", true, 0);
    defineMethod(m, system, "setClipboard",
                 [](Machine&, Object*, std::span<Value>) -> Value { return false; });
    defineMethod(m, system, "showSettings",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
}

}  // namespace swf::avm1
