// Pointer, touch and key input: hit testing, handler delivery, clicks and key bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

// A handler that writes what it hears as "name.down#id" and so on.
struct Recorder : Component, PointerHandler {
    // The log is held by reference, so several recorders write into one list and a test can check
    // the order of events between objects as well as within one. The list must outlive the
    // component.
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;
    // Builds one entry from the recorder's name, the kind of event and the pointer id. A finger 1
    // press on A gives "A.down#1". A press that comes from a key gets a trailing "k", so it can't
    // be mistaken for a touch with the same id.
    void Write(const char* what, const PointerEvent& e) {
        log.push_back(name + "." + what + "#" + std::to_string(e.pointerId) +
                      (e.fromKey ? "k" : ""));
    }
    void OnPointerDown(const PointerEvent& e) override { Write("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Write("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Write("click", e); }
};

using Log = std::vector<std::string>;

// Members are initialised in the order they are declared: the engine has to exist before the
// UiSystem that is built from it, and the reference stays valid because AddSubsystem leaves the
// engine holding the system.
class UiInput : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    Log log;

    // A square raycast image of `size` reference units centred at screen pixel `at`
    // (the screen is the 1920x1080 reference, so units are pixels).
    GameObject& Square(GameObject& parent, const std::string& name, Vec2 at, float size = 200) {
        // The anchor (0, 1) is the parent's top left corner and offsets grow upwards, while screen
        // pixels grow downwards, so y changes sign. On a full-screen canvas, at = (500, 500)
        // becomes the offset (500, -500) and lands on pixel (500, 500).
        RectTransform& r = ui::CreateRect(parent, name, Vec2(0, 1), Vec2(at.x, -at.y), Vec2(size));
        ui::AddImage(r.gameObject(), UiSprite::None, Vec4(1));
        return r.gameObject();
    }
    // The recorder takes the object's name, so the names given to Square or CreateButton are the
    // prefixes expected in the log.
    Recorder& Listen(GameObject& o) { return o.AddComponent<Recorder>(log, o.name); }
    // Pointer and key calls are queued, and running a frame delivers them. A check on the log or
    // on press counts has to come after this.
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
    // Down and up are queued together and delivered in a single frame, so a tap shorter than a
    // frame must still give down, up and click.
    void Tap(PointerId id, Vec2 at) {
        ui.PointerDown(id, at);
        ui.PointerUp(id, at);
        Frame();
    }
};

}  // namespace

TEST_F(UiInput, TopmostCanvasBySortOrderThenLaterSiblingIsHit) {
    // Created first but sorted above: sort order, not creation, decides.
    GameObject& high = ui::CreateCanvas(engine, "High", 5).gameObject();
    // With their sizes, Under covers x and y from 300 to 700, Over covers x 500 to 700 and y 400
    // to 600, and Top covers x 300 to 500 and y 400 to 600.
    GameObject& low = ui::CreateCanvas(engine, "Low", 0).gameObject();
    GameObject& under = Square(low, "Under", Vec2(500, 500), 400);
    GameObject& over = Square(low, "Over", Vec2(600, 500), 200);
    GameObject& top = Square(high, "Top", Vec2(400, 500), 200);

    // Both Top and Under cover this pixel. Top wins because 5 sorts above 0, although its canvas
    // is the older one.
    EXPECT_EQ(ui.Raycast(Vec2(400, 500)), &top);
    EXPECT_EQ(ui.Raycast(Vec2(650, 500)), &over);   // the later sibling draws over
    // At y = 360 the point is above the upper edge of Over and Top, both at 400, but still inside
    // Under, which starts at 300.
    EXPECT_EQ(ui.Raycast(Vec2(500, 360)), &under);  // only the big one reaches here
    EXPECT_EQ(ui.Raycast(Vec2(1500, 900)), nullptr);
    // Equal sort orders keep creation order: a new canvas at 5 comes above High.
    GameObject& later = ui::CreateCanvas(engine, "Later", 5).gameObject();
    // The 50-pixel square lies wholly inside Top, so this hit can come about just by its canvas
    // being ranked above High.
    GameObject& last = Square(later, "Last", Vec2(400, 500), 50);
    EXPECT_EQ(ui.Raycast(Vec2(400, 500)), &last);
}

TEST_F(UiInput, HiddenObjectsAreNotHit) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas below capture nothing. Each gets
        // both the object and its canvas and uses the one it needs.
        void (*hide)(GameObject& top, Canvas& topCanvas);
    };
    const Case cases[] = {
        {"inactive object", [](GameObject& t, Canvas&) { t.SetActive(false); }},
        {"inactive parent", [](GameObject& t, Canvas&) { t.parent()->SetActive(false); }},
        {"disabled image",
         [](GameObject& t, Canvas&) { t.GetComponent<Image>()->SetEnabled(false); }},
        {"not a raycast target",
         [](GameObject& t, Canvas&) { t.GetComponent<Image>()->raycastTarget = false; }},
        {"disabled canvas", [](GameObject&, Canvas& c) { c.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh engine for each case keeps one way of hiding from affecting the next.
        Engine e;
        UiSystem& sys = e.AddSubsystem(std::make_unique<UiSystem>(e));
        GameObject& base = ui::CreateCanvas(e, "Base", 0).gameObject();
        RectTransform& br = ui::CreateRect(base, "Below", Vec2(0.5f), Vec2(0), Vec2(400));
        ui::AddImage(br.gameObject(), UiSprite::None, Vec4(1));
        Canvas& upper = ui::CreateCanvas(e, "Upper", 1);
        // The extra level between canvas and square lets the "inactive parent" case switch off a
        // plain parent, leaving the canvas itself active and enabled.
        GameObject& group = ui::CreateStretched(upper.gameObject(), "Group").gameObject();
        RectTransform& tr = ui::CreateRect(group, "Top", Vec2(0.5f), Vec2(0), Vec2(200));
        ui::AddImage(tr.gameObject(), UiSprite::None, Vec4(1));
        // Proves first that Top is what gets hit. Without this the check after hiding could pass
        // because Top was never reachable.
        ASSERT_EQ(sys.Raycast(Vec2(960, 540)), &tr.gameObject());
        c.hide(tr.gameObject(), upper);
        // Expecting the square below, rather than just something other than Top, shows that a
        // hidden object also stops blocking what lies behind it.
        EXPECT_EQ(sys.Raycast(Vec2(960, 540)), &br.gameObject());
    }
}

TEST_F(UiInput, NestedCanvasDrawsAndHitsAtItsOwnSortOrder) {
    GameObject& hud = ui::CreateCanvas(engine, "Hud", 0).gameObject();
    GameObject& overlay = ui::CreateCanvas(engine, "Overlay", 3).gameObject();
    Square(overlay, "Cover", Vec2(960, 540), 300);
    // A panel inside the HUD's tree with a canvas of its own that sorts above the overlay.
    GameObject& popup = Square(hud, "Popup", Vec2(960, 540), 100);
    // Popup lies under Hud, which sorts at 0, but its own canvas raises it to 7, above the
    // overlay's 3. If the parent's order counted, Cover would be hit.
    popup.AddComponent<Canvas>().sortOrder = 7;
    EXPECT_EQ(ui.Raycast(Vec2(960, 540)), &popup);
    // The new order has to count at the very next raycast, with no frame run in between. At 1 the
    // popup falls below the overlay's 3.
    popup.GetComponent<Canvas>()->sortOrder = 1;
    EXPECT_NE(ui.Raycast(Vec2(960, 540)), &popup);
}

TEST_F(UiInput, EventsGoToTheFirstHandlerOnTheHitObjectOrItsAncestors) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    GameObject& button = Square(canvas, "Button", Vec2(500, 500), 300);
    Listen(button);
    Listen(canvas);  // further up: must not hear what Button handles
    // An icon on the button catches the touch; the button behind it handles it.
    GameObject& icon = Square(button, "Icon", Vec2(150, 150), 100);
    (void)icon;
    // The raycast ends on Icon, which has no handler, so the search climbs to its parent Button
    // and stops there. An entry starting with "C." would mean the event had gone on to the canvas
    // as well.
    Tap(1, Vec2(500, 500));
    EXPECT_EQ(log, (Log{"Button.down#1", "Button.up#1", "Button.click#1"}));

    // A disabled handler passes the event up to the next one.
    log.clear();
    // The object and its image stay active, so the touch still lands in the same place. Just the
    // handler is skipped, and the climb goes on to the canvas.
    button.GetComponent<Recorder>()->SetEnabled(false);
    Tap(2, Vec2(500, 500));
    EXPECT_EQ(log, (Log{"C.down#2", "C.up#2", "C.click#2"}));
}

TEST_F(UiInput, ClickNeedsDownAndUpOnTheSameButton) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable;
        int clicksA, clicksB;
    };
    // The buttons are 200 pixels wide, so A covers x 300 to 500 and B covers 900 to 1100. The
    // third point is clear of both.
    const Vec2 a(400, 400), b(1000, 400), nowhere(1700, 1000);
    const Case cases[] = {
        {"down and up on A", a, a, true, 1, 0},
        {"down on A, up on B", a, b, true, 0, 0},
        {"down on A, up off every button", a, nowhere, true, 0, 0},
        {"down off, up on A", nowhere, a, true, 0, 0},
        {"A not interactable", a, a, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        UiSystem& sys = e.AddSubsystem(std::make_unique<UiSystem>(e));
        GameObject& canvas = ui::CreateCanvas(e, "C", 0).gameObject();
        int clicksA = 0, clicksB = 0;
        Button& ba = ui::CreateButton(canvas, "A", Vec2(0, 1), Vec2(a.x, -a.y), Vec2(200), Vec4(1));
        Button& bb = ui::CreateButton(canvas, "B", Vec2(0, 1), Vec2(b.x, -b.y), Vec2(200), Vec4(1));
        ba.AddListener([&] { ++clicksA; });
        bb.AddListener([&] { ++clicksB; });
        ba.interactable = c.interactable;
        sys.PointerDown(kMousePointer, c.down);
        // Moves to the midpoint before the release. Going from A to B this is (700, 400), in the
        // gap between the buttons; for a press that stays on A it is the same point again and must
        // not spoil the click.
        sys.PointerMove(kMousePointer, (c.down + c.up) * 0.5f);
        sys.PointerUp(kMousePointer, c.up);
        e.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(clicksA, c.clicksA);
        EXPECT_EQ(clicksB, c.clicksB);
        // Whatever the outcome, the press has to be given back. A release off the button or a
        // button that isn't interactable must not leave it counted as held.
        EXPECT_EQ(ba.pressCount(), 0);
    }
}

TEST_F(UiInput, UpGoesToTheObjectThatGotTheDown) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Listen(Square(canvas, "A", Vec2(400, 400)));
    Listen(Square(canvas, "B", Vec2(1000, 400)));
    ui.PointerDown(7, Vec2(400, 400));
    // The release is over B, yet the up goes to A, which took the down. B hears nothing, and no
    // click follows because the two ends of the press are on different objects.
    ui.PointerUp(7, Vec2(1000, 400));
    Frame();
    EXPECT_EQ(log, (Log{"A.down#7", "A.up#7"}));
}

TEST_F(UiInput, TwoFingersOnTwoButtonsReleasedInTheOtherOrder) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Button& power =
        ui::CreateButton(canvas, "Power", Vec2(1, 0), Vec2(-200, 200), Vec2(300), Vec4(1));
    Button& jump = ui::CreateButton(canvas, "Jump", Vec2(0, 0), Vec2(200, 200), Vec2(300), Vec4(1));
    Listen(power.gameObject());
    Listen(jump.gameObject());
    int powerClicks = 0, jumpClicks = 0;
    power.AddListener([&] { ++powerClicks; });
    jump.AddListener([&] { ++jumpClicks; });
    // Power hangs from the bottom right corner: 1920 - 200 = 1720 and 1080 - 200 = 880. Jump hangs
    // from the bottom left, at 200 and again 880.
    const Vec2 atPower(1720, 880), atJump(200, 880);

    ui.PointerDown(11, atPower);
    // A frame after each call has the event delivered before the next one, as when fingers land at
    // different times.
    Frame();
    ui.PointerDown(12, atJump);
    Frame();
    EXPECT_EQ(power.pressCount(), 1);
    EXPECT_EQ(jump.pressCount(), 1);
    // Presses are counted in two places: each button counts the pointers holding it, and the
    // system counts pointers that are down anywhere.
    EXPECT_EQ(ui.pressedPointers(), 2);
    // The first finger down is the last one up.
    ui.PointerUp(12, atJump);
    Frame();
    EXPECT_EQ(jump.pressCount(), 0);
    // Ending pointer 12 must leave pointer 11 alone. Tracking just the latest press would release
    // Power here or lose its later click.
    EXPECT_EQ(power.pressCount(), 1);  // still held
    EXPECT_EQ(jumpClicks, 1);
    EXPECT_EQ(powerClicks, 0);
    ui.PointerUp(11, atPower);
    Frame();
    EXPECT_EQ(powerClicks, 1);
    // The Button and the Recorder sit on the same object, and both get the events: the click
    // counts above come from one, these entries from the other.
    EXPECT_EQ(log, (Log{"Power.down#11", "Jump.down#12", "Jump.up#12", "Jump.click#12",
                        "Power.up#11", "Power.click#11"}));
}

TEST_F(UiInput, FingerReleasedOverAnotherFingersButtonDoesNotClickIt) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Listen(Square(canvas, "A", Vec2(400, 400)));
    Listen(Square(canvas, "B", Vec2(1000, 400)));
    ui.PointerDown(1, Vec2(400, 400));
    ui.PointerDown(2, Vec2(1000, 400));
    // Finger 1 ends over B while finger 2 is holding B. The up still goes to A, without a click,
    // and B's own press has to survive it so that finger 2 can click.
    ui.PointerUp(1, Vec2(1000, 400));  // finger 1 slid onto B
    ui.PointerUp(2, Vec2(1000, 400));
    Frame();
    EXPECT_EQ(log, (Log{"A.down#1", "B.down#2", "A.up#1", "B.up#2", "B.click#2"}));
}

TEST_F(UiInput, KeyBindingActsAsAPressOnItsTarget) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    GameObject& power = Square(canvas, "Power", Vec2(1700, 900));
    Listen(power);
    Button& jump = ui::CreateButton(canvas, "Jump", Vec2(0.5f), Vec2(0), Vec2(200), Vec4(1));
    int jumps = 0;
    jump.AddListener([&] { ++jumps; });
    // Covered by a panel: keys still reach their controls.
    Square(ui::CreateCanvas(engine, "Cover", 9).gameObject(), "Panel", Vec2(960, 540), 2000);
    // The binding names the object and not a place on the screen, so the cover, which at 2000
    // units hides the whole 1920x1080 screen, can't take the press.
    ui.BindKey(UiKey::Space, power);
    ui.BindKey(UiKeyFromAscii('j'), jump.gameObject());

    ui.KeyDown(UiKey::Space);
    // A held key reports down again and again. The second call must not start another press, hence
    // the single down entry expected below.
    ui.KeyDown(UiKey::Space);  // the key's own repeat
    Frame();
    EXPECT_TRUE(ui.keyHeld(UiKey::Space));
    // A key press has a pointer id of its own, derived from the key, so it can be tracked beside
    // fingers and matched with its own up.
    const std::string id = std::to_string(KeyPointerId(UiKey::Space));
    EXPECT_EQ(log, (Log{"Power.down#" + id + "k"}));
    ui.KeyUp(UiKey::Space);
    Frame();
    // The release completes a click although no position is involved: the press began and ended on
    // the bound object.
    EXPECT_EQ(log,
              (Log{"Power.down#" + id + "k", "Power.up#" + id + "k", "Power.click#" + id + "k"}));

    // Both calls fall in one frame and must still count as a click. The binding was made through
    // the ASCII code 'j', so this also shows that both name the same key.
    ui.KeyDown(UiKey::J);
    ui.KeyUp(UiKey::J);
    Frame();
    EXPECT_EQ(jumps, 1);
    // A key with no binding, or bound to a hidden control, does nothing.
    log.clear();
    // Space stays bound to Power, which is now inactive, while Enter was never bound. Neither may
    // reach a handler.
    power.SetActive(false);
    ui.KeyDown(UiKey::Space);
    ui.KeyUp(UiKey::Space);
    ui.KeyDown(UiKey::Enter);
    ui.KeyUp(UiKey::Enter);
    Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(UiInput, KeyAndFingerOnOneControlAreTwoPresses) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Button& power = ui::CreateButton(canvas, "Power", Vec2(0.5f), Vec2(0), Vec2(300), Vec4(1));
    ui.BindKey(UiKey::Space, power.gameObject());
    ui.KeyDown(UiKey::Space);
    ui.PointerDown(3, Vec2(960, 540));
    Frame();
    // The key and finger 3 have different ids, so the button counts each. Letting go of the key
    // takes away its own press and leaves the finger's, from 2 to 1.
    EXPECT_EQ(power.pressCount(), 2);
    ui.KeyUp(UiKey::Space);
    Frame();
    EXPECT_EQ(power.pressCount(), 1);
}

TEST_F(UiInput, RemovedOrHiddenTargetsAreDroppedSafely) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    GameObject& a = Square(canvas, "A", Vec2(400, 400));
    Listen(a);
    GameObject& b = Square(canvas, "B", Vec2(1000, 400));
    Listen(b);
    ui.BindKey(UiKey::Space, b);

    // A hidden between its down and its up hears no up.
    ui.PointerDown(1, Vec2(400, 400));
    // Delivers the down while A is still active. Without this frame both events would meet a
    // hidden object and the case of a press cut short would not be tested.
    Frame();
    a.SetActive(false);
    ui.PointerUp(1, Vec2(400, 400));
    Frame();
    EXPECT_EQ(log, (Log{"A.down#1"}));
    // Even though nobody heard the up, the pointer itself has to be forgotten, or it would count
    // as pressed from then on.
    EXPECT_EQ(ui.pressedPointers(), 0);

    // B removed while its key is held, then the key comes up: nothing, no crash.
    log.clear();
    ui.KeyDown(UiKey::Space);
    Frame();
    // The held key and the binding both still refer to B at this point, and the frame that follows
    // gives the engine the chance to carry out the removal.
    engine.Remove(b);
    Frame();
    ui.KeyUp(UiKey::Space);
    // After the stale release, a new press goes through the binding to the object that is gone.
    // The log must still hold just the first down.
    ui.KeyDown(UiKey::Space);
    Frame();
    EXPECT_EQ(log, (Log{"B.down#" + std::to_string(KeyPointerId(UiKey::Space)) + "k"}));
}

TEST_F(UiInput, LostUpsAndCancelEndPressesWithoutClicks) {
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Listen(Square(canvas, "A", Vec2(400, 400)));
    ui.PointerDown(1, Vec2(400, 400));
    ui.PointerDown(1, Vec2(400, 400));  // the first up never came
    ui.PointerDown(2, Vec2(400, 400));
    ui.CancelAllPointers();
    Frame();
    // The second down for pointer 1 first closes the old press with an up, then starts a new one.
    // Cancelling later ends pointers 1 and 2 in turn. No click appears, although each press was
    // still over A when it ended.
    EXPECT_EQ(log, (Log{"A.down#1", "A.up#1", "A.down#1", "A.down#2", "A.up#1", "A.up#2"}));
    EXPECT_EQ(ui.pressedPointers(), 0);
}

TEST_F(UiInput, InputIsDeliveredInTheEnginesInputPhaseEvenWhenTimeStandsStill) {
    struct Updater : Component {
        Log& log;
        // Writes into the same list as the recorder, which makes the order of input and update
        // within a frame visible.
        explicit Updater(Log& l) : log(l) {}
        void OnUpdate() override { log.push_back("update"); }
    };
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();
    Listen(Square(canvas, "A", Vec2(400, 400)));
    engine.CreateObject("U").AddComponent<Updater>(log);
    // Runs one ordinary frame first and discards its entries, so that what follows comes from a
    // single frame with time stopped.
    Frame();
    log.clear();
    engine.time.timeScale = 0.0f;
    ui.PointerDown(1, Vec2(400, 400));
    EXPECT_TRUE(log.empty());  // queued, not yet delivered
    Frame();
    // The down stands before the update of the same frame, so game code sees fresh input without a
    // frame of delay, and a time scale of 0, as in a pause, does not hold it back.
    EXPECT_EQ(log, (Log{"A.down#1", "update"}));
}

TEST(UiKeys, AsciiCodesMapToKeys) {
    EXPECT_EQ(UiKeyFromAscii(' '), UiKey::Space);
    EXPECT_EQ(UiKeyFromAscii('j'), UiKey::J);
    // Upper and lower case give the same key, so a binding does not depend on Shift or Caps Lock.
    EXPECT_EQ(UiKeyFromAscii('J'), UiKey::J);
    EXPECT_EQ(UiKeyFromAscii('a'), UiKey::A);
    EXPECT_EQ(UiKeyFromAscii('z'), UiKey::Z);
    EXPECT_EQ(UiKeyFromAscii('0'), UiKey::Num0);
    EXPECT_EQ(UiKeyFromAscii('9'), UiKey::Num9);
    EXPECT_EQ(UiKeyFromAscii(27), UiKey::Escape);
    EXPECT_EQ(UiKeyFromAscii('\r'), UiKey::Enter);
    EXPECT_EQ(UiKeyFromAscii('#'), UiKey::Unknown);
    // The whole code has to be compared. Cut down to its low byte, 0x52, it would pass for the
    // letter R.
    EXPECT_EQ(UiKeyFromAscii(0x40000052), UiKey::Unknown);  // a non-ASCII key code
}

}  // namespace sky::test
