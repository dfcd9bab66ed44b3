/*
 * Replays timed input from a text script and records live input in the same format.
 * ParseInputScript turns lines into events in time order; ProcessInput, called each frame, applies
 * those that are due through the UiSystem, as pointer and key calls. Controls are named by paths,
 * which ControlPath writes and FindControl resolves, so both must treat layers alike. The first
 * event that cannot be carried out ends the script through Fail, which keeps the message and asks
 * the device to quit. The recorder listens to the interface's press reports and writes a line for
 * each one it can express.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/engine/GameObject.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiKey.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

// Touch positions in scripts are in a picture of this size, whatever the real screen size is.
constexpr float kRefW = 1920.0f, kRefH = 1080.0f;

// The first ten names must follow the order of UiKey, and its letters and digits must each be
// consecutive. Letters and digits are built in static strings so that the returned pointer stays
// valid: 'C' uses slot 2 and '7' slot 33.
const char* KeyName(UiKey k) {
    static const char* names[] = {"Unknown", "Space", "Enter", "Escape", "Backspace",
                                  "Tab",     "Up",    "Down",  "Left",   "Right"};
    const int i = static_cast<int>(k);
    if (i < 10) return names[i];
    static std::string letters[36];
    const int from = static_cast<int>(UiKey::A);
    if (i >= from && i < from + 26) {
        letters[i - from] = std::string(1, static_cast<char>('A' + (i - from)));
        return letters[i - from].c_str();
    }
    const int digit = static_cast<int>(UiKey::Num0);
    if (i >= digit && i < digit + 10) {
        letters[26 + i - digit] = std::string(1, static_cast<char>('0' + (i - digit)));
        return letters[26 + i - digit].c_str();
    }
    return "Unknown";
}

// Searches KeyName's results, so reading and writing cannot disagree about a name. It starts at 1
// to pass over Unknown itself.
UiKey KeyByName(const std::string& name) {
    for (int i = 1; i < static_cast<int>(UiKey::Count); ++i)
        if (name == KeyName(static_cast<UiKey>(i))) return static_cast<UiKey>(i);
    return UiKey::Unknown;
}

// The picture's rectangle on the screen, where the interface is laid out.
void Picture(const UiSystem& ui, Vec2& topLeft, Vec2& size) {
    Canvas::AreaRect(CanvasArea::Picture, ui.screenSize(), topLeft, size);
}

// A canvas below another object is a layer, which paths leave out; a canvas at the root is named
// like any other object.
bool IsLayer(const GameObject& o) {
    return o.parent() && o.GetComponent<Canvas>();
}

// Direct children come first, and only then the search goes down through layers. If "Play" sits in
// a layer of "Menu", the path is still "Menu/Play". Objects being removed are passed over, so a
// replacement of the same name can be found.
GameObject* FindBelow(GameObject& from, const std::string& name) {
    for (int i = 0; i < from.childCount(); ++i) {
        GameObject* c = from.GetChild(i);
        if (c && c->name == name && !c->removing()) return c;
    }
    for (int i = 0; i < from.childCount(); ++i) {
        GameObject* c = from.GetChild(i);
        if (c && IsLayer(*c))
            if (GameObject* found = FindBelow(*c, name)) return found;
    }
    return nullptr;
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

}  // namespace

// Climbs from the object to its root, putting each name in front. For an object that is itself a
// layer, the result is its parent's path.
std::string ControlPath(const GameObject& object) {
    std::string path;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (IsLayer(*o)) continue;
        path = path.empty() ? o->name : o->name + "/" + path;
    }
    return path;
}

GameObject* FindControl(Engine& engine, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    if (parts.empty()) return nullptr;
    // The first name is a root object's: the active one if several share it.
    GameObject* o = nullptr;
    // A later match replaces an earlier one only if it is active. Among several active roots the
    // last wins, and an inactive one is returned only when no active root has the name.
    for (const auto* roots : {&engine.roots(), &engine.persistentRoots()})
        for (const auto& r : *roots)
            if (r && r->name == parts[0] && !r->removing() && (!o || r->activeInHierarchy()))
                o = r.get();
    for (size_t i = 1; o && i < parts.size(); ++i) o = FindBelow(*o, parts[i]);
    return o;
}

// Appends one event per line and stops at the first bad line with its file and number in error.
// Text after # and blank lines are skipped, but still counted, so the numbers match the file.
bool ParseInputScript(const std::string& text, const std::string& fileName,
                      std::vector<InputEvent>& out, std::string& error) {
    std::stringstream in(text);
    std::string raw;
    int line = 0;
    double last = 0.0;
    while (std::getline(in, raw)) {
        ++line;
        const size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::stringstream words(raw);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            error = Where(fileName, line) + why;
            return false;
        };
        InputEvent e;
        e.line = line;
        char* end = nullptr;
        e.time = std::strtod(w[0].c_str(), &end);
        // A character left after the number, as in "1.5s", is refused. Written as !(time >= 0),
        // the test also refuses a NaN, and the upper bound refuses infinity.
        if (!end || *end || w[0].empty() || !(e.time >= 0.0) || e.time > 1e7)
            return bad("expected a time in seconds (0 or more) first, found \"" + w[0] + "\"");
        // Equal times are fine and keep the order of the file. ProcessInput stops at the first
        // event not yet due, so it depends on this order.
        if (e.time + 1e-9 < last)
            return bad("the times must not go back (the line before is at " + std::to_string(last) +
                       " s)");
        last = e.time;
        if (w.size() < 2) return bad("expected an event after the time");
        const std::string& verb = w[1];
        // Checks for an exact number of words, so the branches that use it can then index w up to
        // n - 1.
        auto need = [&](size_t n, const char* form) {
            if (w.size() == n) return true;
            error = Where(fileName, line) + "expected \"" + form + "\"";
            return false;
        };
        if (verb == "down" || verb == "up" || verb == "tap") {
            if (!need(3, "TIME down|up|tap PATH")) return false;
            e.kind = verb == "down" ? InputEvent::Kind::Down
                     : verb == "up" ? InputEvent::Kind::Up
                                    : InputEvent::Kind::Tap;
            e.control = w[2];
        } else if (verb == "touch") {
            if (w.size() != 5 && w.size() != 6)
                return bad("expected \"TIME touch down|move|up X Y [FINGER]\"");
            e.kind = InputEvent::Kind::Touch;
            if (w[2] == "down")
                e.phase = InputEvent::Phase::Down;
            else if (w[2] == "move")
                e.phase = InputEvent::Phase::Move;
            else if (w[2] == "up")
                e.phase = InputEvent::Phase::Up;
            else
                return bad("a touch is down, move or up, not \"" + w[2] + "\"");
            char* xe = nullptr;
            char* ye = nullptr;
            const double x = std::strtod(w[3].c_str(), &xe), y = std::strtod(w[4].c_str(), &ye);
            if (*xe || *ye || !(x >= 0.0 && x <= kRefW && y >= 0.0 && y <= kRefH))
                return bad("a touch's X and Y are within the 1920x1080 picture");
            // Kept in picture units; Apply converts to the screen size of the moment, so a script
            // does not depend on the window.
            e.at = Vec2(static_cast<float>(x), static_cast<float>(y));
            if (w.size() == 6) {
                char* fe = nullptr;
                const long f = std::strtol(w[5].c_str(), &fe, 10);
                if (*fe || f < 0 || f > 99) return bad("a finger is a number from 0 to 99");
                e.pointer = static_cast<int>(f);
            }
        } else if (verb == "key") {
            if (!need(4, "TIME key down|up NAME")) return false;
            if (w[2] != "down" && w[2] != "up") return bad("a key goes down or up");
            e.kind = InputEvent::Kind::Key;
            e.phase = w[2] == "down" ? InputEvent::Phase::Down : InputEvent::Phase::Up;
            // A misspelt key is reported on loading, not halfway through a run.
            if (KeyByName(w[3]) == UiKey::Unknown) return bad("there is no key \"" + w[3] + "\"");
            e.control = w[3];
        } else if (verb == "focus") {
            if (!need(3, "TIME focus lost") || w[2] != "lost")
                return bad("expected \"TIME focus lost\"");
            e.kind = InputEvent::Kind::FocusLost;
        } else if (verb == "wait") {
            if ((w.size() != 4 && w.size() != 5) || w[2] != "panel")
                return bad("expected \"TIME wait panel NAME|none [SECONDS]\"");
            e.kind = InputEvent::Kind::WaitPanel;
            // "none" is stored as an empty name, the same value that stands for no panel in
            // Shown's result.
            e.control = w[3] == "none" ? "" : w[3];
            if (w.size() == 5) {
                char* le = nullptr;
                e.limit = std::strtod(w[4].c_str(), &le);
                if (*le || !(e.limit > 0.0 && e.limit <= 3600.0))
                    return bad("a wait lasts more than 0 and at most 3600 seconds");
            }
        } else if (verb == "expect") {
            if (!need(4, "TIME expect panel NAME|none") || w[2] != "panel")
                return bad("expected \"TIME expect panel NAME|none\"");
            e.kind = InputEvent::Kind::ExpectPanel;
            e.control = w[3] == "none" ? "" : w[3];
        } else {
            return bad("there is no event \"" + verb +
                       "\" (down, up, tap, touch, key, focus, expect, wait)");
        }
        out.push_back(std::move(e));
    }
    return true;
}

bool InputScript::Load(const std::string& fileName, std::string& error) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) {
        // A file that cannot be opened leaves the script loaded before as it was.
        error = "cannot read the input script " + fileName + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    fileName_ = fileName;
    events_.clear();
    next_ = 0;
    return ParseInputScript(text, fileName, events_, error);
}

void InputScript::Fail(const InputEvent& e, const std::string& why) {
    failure_ = Where(fileName_, e.line) + why;
    // Moving to the end stops the script at once, even where there is no Device to take the quit
    // request.
    next_ = events_.size();
    if (Device* d = engine_.GetSubsystem<Device>()) d->Quit();
}

// Checks that a real touch at the control's centre would reach it: the control exists, is placed
// on screen, is not covered and is not switched off. On success at is that centre; otherwise why
// says what is in the way.
bool InputScript::Reachable(const std::string& path, UiSystem& ui, Vec2& at, std::string& why) {
    GameObject* c = FindControl(engine_, path);
    if (!c) {
        why = path + " is not in the scene";
        return false;
    }
    UiPlacement where;
    if (!c->activeInHierarchy() || !ui.Placement(*c, where)) {
        why = path + " is not on screen";
        return false;
    }
    at = where.ScreenCenter();
    GameObject* hit = ui.Raycast(at);
    // The topmost object hit may be a part of the control, such as its label, so the hit counts if
    // the control is among its ancestors.
    GameObject* h = hit;
    while (h && h != c) h = h->parent();
    if (!h) {
        why = path + (hit ? " is covered by " + ControlPath(*hit) : " takes no touch");
        return false;
    }
    if (const Button* b = c->GetComponent<Button>(); b && !b->interactable) {
        why = path + " is switched off";
        return false;
    }
    return true;
}

// Returns true once the event is done. Each case that cannot be carried out sets why and breaks,
// which leads to Fail below the switch.
bool InputScript::Apply(const InputEvent& e, UiSystem& ui) {
    std::string why;
    Vec2 at;
    switch (e.kind) {
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Tap: {
            if (!Reachable(e.control, ui, at, why)) break;
            if (e.kind == InputEvent::Kind::Tap) {
                // Each tap or hold takes a new finger number, so a tap during a hold does not
                // release it.
                const int finger = nextFinger_++;
                ui.PointerDown(finger, at);
                ui.PointerUp(finger, at);
                return true;
            }
            if (held_.count(e.control)) {
                why = e.control + " is held already";
                break;
            }
            // Remembered by path, so that the later "up" releases the same finger.
            held_[e.control] = nextFinger_;
            ui.PointerDown(nextFinger_++, at);
            return true;
        }
        case InputEvent::Kind::Up: {
            auto it = held_.find(e.control);
            if (it == held_.end()) {
                why = e.control + " is not held";
                break;
            }
            UiPlacement where;
            GameObject* c = FindControl(engine_, e.control);
            // A control that has gone or is no longer placed is released at (-1, -1), off the
            // screen, so that its finger does not stay down.
            const Vec2 pos = c && ui.Placement(*c, where) ? where.ScreenCenter() : Vec2(-1.0f);
            ui.PointerUp(it->second, pos);
            held_.erase(it);
            return true;
        }
        case InputEvent::Kind::Touch: {
            Vec2 topLeft, size;
            Picture(ui, topLeft, size);
            // With a 1280x720 picture starting at (0, 40), the script's (960, 540) becomes (640,
            // 400).
            const Vec2 p = topLeft + e.at * Vec2(size.x / kRefW, size.y / kRefH);
            const int finger = e.pointer;
            if (e.phase == InputEvent::Phase::Down) ui.PointerDown(finger, p);
            if (e.phase == InputEvent::Phase::Move) ui.PointerMove(finger, p);
            if (e.phase == InputEvent::Phase::Up) ui.PointerUp(finger, p);
            return true;
        }
        case InputEvent::Kind::Key:
            // Escape is also the device's back key, as the window's Escape is.
            if (e.phase == InputEvent::Phase::Down && e.control == "Escape")
                if (Device* device = engine_.GetSubsystem<Device>()) device->SetBackPressed(true);
            if (e.phase == InputEvent::Phase::Down)
                ui.KeyDown(KeyByName(e.control));
            else
                ui.KeyUp(KeyByName(e.control));
            return true;
        case InputEvent::Kind::FocusLost:
            ui.CancelAllPointers();
            // These fingers are no longer down: a later "up" for one of them fails, and a new
            // "down" is accepted.
            held_.clear();
            if (Device* d = engine_.GetSubsystem<Device>()) d->SetFocusLost();
            return true;
        case InputEvent::Kind::WaitPanel:
            return true;  // ProcessInput holds the script until the panel is up
        case InputEvent::Kind::ExpectPanel: {
            const std::string shown = Shown();
            if (shown == e.control) return true;
            why = "expected " + (e.control.empty() ? std::string("no panel") : e.control) +
                  " on screen, found " + (shown.empty() ? std::string("none") : shown);
            break;
        }
    }
    Fail(e, why);
    return false;
}

std::string InputScript::Shown() const {
    // Without a source the answer is not empty, since an empty one would pass as "no panel".
    return panelShown ? panelShown() : std::string("(unknown)");
}

void InputScript::ProcessInput() {
    UiSystem* ui = engine_.GetSubsystem<UiSystem>();
    if (!ui) return;
    // Unscaled time goes on while the game is paused, so a script can work the pause menu.
    const double clock = engine_.time.unscaledTime;
    // waited_ is how far the script's clock is behind the real one. If a wait at 5 s ends at 8 s,
    // waited_ is 3 and an event at 6 s runs at 9 s. The small margin absorbs rounding in the sums.
    while (next_ < events_.size() && events_[next_].time <= clock - waited_ + 1e-6) {
        const InputEvent& e = events_[next_];
        if (e.kind == InputEvent::Kind::WaitPanel) {
            // The script's clock holds at the wait's own time until the panel is up.
            waited_ = clock - e.time;
            // A negative value means that no wait is going on; the limit counts from the first
            // frame of this one.
            if (waitFrom_ < 0.0) waitFrom_ = clock;
            if (Shown() != e.control) {
                if (clock - waitFrom_ > e.limit) {
                    const std::string shown = Shown();
                    Fail(e, "waited " + std::to_string(static_cast<int>(e.limit)) + " s for " +
                                (e.control.empty() ? std::string("no panel") : e.control) +
                                "; on screen: " + (shown.empty() ? std::string("none") : shown));
                }
                return;
            }
            waitFrom_ = -1.0;
        }
        // Moved on before Apply, so that the end position set by Fail is not changed afterwards.
        ++next_;
        if (!Apply(e, *ui)) return;
    }
}

bool InputRecorder::Open(Engine& engine, const std::string& fileName, std::string& error) {
    engine_ = &engine;
    file_ = std::fopen(fileName.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording to " + fileName + ": " + std::strerror(errno);
        return false;
    }
    // The heading starts with #, so the parser skips it when the recording is replayed.
    std::fputs("# recorded input: TIME (s of frame time since the start) EVENT\n", file_);
    return true;
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::Write(const std::string& line) {
    if (!file_) return;
    char at[32];
    // This is the same clock that ProcessInput reads, so recorded times can be replayed as they
    // are.
    std::snprintf(at, sizeof at, "%.6f ", engine_->time.unscaledTime);
    std::fputs(at, file_);
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so a run that ends in a crash keeps the input that led to it.
    std::fflush(file_);
}

// Installs the press handler, which holds on to this recorder and to ui; both must exist for as
// long as presses are reported.
void InputRecorder::Attach(UiSystem& ui) {
    ui.onPress = [this, &ui](const UiSystem::PressReport& r) {
        if (r.fromKey) {
            // Undoes the id given to key presses, -1000 minus the key: -1002 gives key 2, "Enter".
            const auto key = static_cast<UiKey>(-1000 - r.id);
            Write(std::string("key ") + (r.down ? "down " : "up ") + KeyName(key));
        } else if (r.target) {
            // A press on a control is written by its path, not its position, so it replays even if
            // the layout has moved.
            Write(std::string(r.down ? "down " : "up ") + ControlPath(*r.target));
        } else if (r.down) {
            Vec2 topLeft, size;
            Picture(ui, topLeft, size);
            // The reverse of the conversion in Apply: (640, 360) in a 1280x720 picture at the
            // origin is written as 960.0 540.0. A press beside the picture is clamped to its edge
            // below, because the parser refuses positions outside it.
            const Vec2 p = (r.pos - topLeft) * Vec2(kRefW / size.x, kRefH / size.y);
            char text[96];
            std::snprintf(text, sizeof text, "touch down %.1f %.1f", std::clamp(p.x, 0.0f, kRefW),
                          std::clamp(p.y, 0.0f, kRefH));
            Write(text);
        }
    };
}

void InputRecorder::ProcessInput() {
    if (const Device* d = engine_ ? engine_->GetSubsystem<Device>() : nullptr)
        if (d->focusLost()) Write("focus lost");
}

}  // namespace sky
