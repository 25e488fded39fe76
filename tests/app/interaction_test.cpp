//  interaction_test.cpp
//  onKey against a real GLFW window: which key events change which state,
//  and which must change nothing; and the key table the documents are made
//  from (src/app/keys.txt) names the keys onKey answers, as they act.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/interaction.h"
#include "key_table.h"
#include "support/gl_context.h"

#include <set>

namespace {

// Feeds key events straight to onKey and checks what they leave behind. Tests send events through
// the fixture OnKey, take a State snapshot that joins the global interaction with the window's
// should-close flag, and compare it with an expected one. Both outlive a test, so SetUp resets
// them, and tests that loop over independent cases call reset again for each. Nothing passes
// through GLFW's event queue, so events arrive exactly in the order written.
struct KeyEvent {
    int key;
    int action;
};

// The start: the first rendering type, filled quads and an open window.
struct State {
    // These defaults must agree with a fresh InteractionState, as State{} stands for "nothing
    // changed" throughout; the first test checks that they do.
    int renderingType = 1;
    bool wireframeHeld = false;
    int cubeMode = 0;
    bool shouldClose = false;
};

// The start with one thing changed, named for that change.
State closed() {
    State state;
    state.shouldClose = true;
    return state;
}
State wireframe() {
    State state;
    state.wireframeHeld = true;
    return state;
}
State renderingType(int type) {
    State state;
    state.renderingType = type;
    return state;
}
State cubes() {
    State state;
    state.cubeMode = 1;
    return state;
}

class OnKey : public testing::Test {
protected:
    void SetUp() override {
        reset();
    }
    // Static and apart from SetUp so that a loop inside one test can start each case afresh.
    static void reset() {
        interaction = InteractionState{};
        glfwSetWindowShouldClose(testWindow(), GLFW_FALSE);
    }
    // Clears the window's flag only; interaction keeps what the test left until the next SetUp.
    void TearDown() override {
        glfwSetWindowShouldClose(testWindow(), GLFW_FALSE);
    }

    // Scancode and modifiers go as 0; the test about them calls onKey directly.
    static void send(const KeyEvent& event) {
        onKey(testWindow(), event.key, 0, event.action, 0);
    }

    static State state() {
        // Filled by position, so the order must follow State's fields.
        return {interaction.renderingType, interaction.wireframeHeld, interaction.cubeMode,
                glfwWindowShouldClose(testWindow()) == GLFW_TRUE};
    }
};

// EXPECT, not ASSERT, so one failing case reports every field that differs and the loop goes on to
// the next case.
void expectState(const State& actual, const State& expected, const std::string& label) {
    EXPECT_EQ(actual.renderingType, expected.renderingType) << label;
    EXPECT_EQ(actual.wireframeHeld, expected.wireframeHeld) << label;
    EXPECT_EQ(actual.cubeMode, expected.cubeMode) << label;
    EXPECT_EQ(actual.shouldClose, expected.shouldClose) << label;
}

}  // namespace

TEST_F(OnKey, StartsWithTheFirstRenderingTypeFilledQuadsAndAnOpenWindow) {
    expectState(state(), State{}, "start");
}

TEST_F(OnKey, EachEventSequenceLeavesItsState) {
    const struct {
        const char* label;
        std::vector<KeyEvent> events;
        State expected;
    } cases[] = {
        {"Esc press closes", {{GLFW_KEY_ESCAPE, GLFW_PRESS}}, closed()},
        {"Esc release alone does nothing", {{GLFW_KEY_ESCAPE, GLFW_RELEASE}}, State{}},
        {"Esc repeat does nothing", {{GLFW_KEY_ESCAPE, GLFW_REPEAT}}, State{}},
        {"P press holds wireframe", {{GLFW_KEY_P, GLFW_PRESS}}, wireframe()},
        {"P release ends wireframe",
         {{GLFW_KEY_P, GLFW_PRESS}, {GLFW_KEY_P, GLFW_RELEASE}},
         State{}},
        {"P repeat during the hold keeps wireframe",
         {{GLFW_KEY_P, GLFW_PRESS}, {GLFW_KEY_P, GLFW_REPEAT}, {GLFW_KEY_P, GLFW_REPEAT}},
         wireframe()},
        {"R press advances", {{GLFW_KEY_R, GLFW_PRESS}}, renderingType(2)},
        {"R release does nothing", {{GLFW_KEY_R, GLFW_RELEASE}}, State{}},
        {"R held down advances once",
         {{GLFW_KEY_R, GLFW_PRESS},
          {GLFW_KEY_R, GLFW_REPEAT},
          {GLFW_KEY_R, GLFW_REPEAT},
          {GLFW_KEY_R, GLFW_RELEASE}},
         renderingType(2)},
        {"S press switches to cubes", {{GLFW_KEY_S, GLFW_PRESS}}, cubes()},
        {"S release does nothing", {{GLFW_KEY_S, GLFW_RELEASE}}, State{}},
        {"S held down switches once",
         {{GLFW_KEY_S, GLFW_PRESS}, {GLFW_KEY_S, GLFW_REPEAT}, {GLFW_KEY_S, GLFW_RELEASE}},
         cubes()},
        {"S twice returns to quads",
         {{GLFW_KEY_S, GLFW_PRESS}, {GLFW_KEY_S, GLFW_RELEASE}, {GLFW_KEY_S, GLFW_PRESS}},
         State{}},
        {"other keys do nothing",
         {{GLFW_KEY_A, GLFW_PRESS},
          {GLFW_KEY_Q, GLFW_PRESS},
          {GLFW_KEY_SPACE, GLFW_PRESS},
          {GLFW_KEY_UNKNOWN, GLFW_PRESS},
          {GLFW_KEY_ENTER, GLFW_PRESS}},
         State{}},
    };
    for (const auto& c : cases) {
        // Without this, cases would add up: "R press advances" leaves type 2, and "R release does
        // nothing" would then fail against type 1.
        reset();
        for (const KeyEvent& event : c.events) {
            send(event);
        }
        expectState(state(), c.expected, c.label);
    }
}

TEST_F(OnKey, RenderingTypeCyclesThroughOneTwoThreeAndNeverZero) {
    // The presses build on one another from type 1, with no reset between them: two full cycles,
    // each wrapping from 3 to 1.
    const int expected[] = {2, 3, 1, 2, 3, 1};
    for (int press = 0; press < 6; ++press) {
        send({GLFW_KEY_R, GLFW_PRESS});
        send({GLFW_KEY_R, GLFW_RELEASE});
        EXPECT_EQ(interaction.renderingType, expected[press]) << "after press " << press + 1;
    }
}

TEST_F(OnKey, ScancodeAndModifiersAreIgnored) {
    onKey(testWindow(), GLFW_KEY_R, 12345, GLFW_PRESS, GLFW_MOD_SHIFT | GLFW_MOD_CONTROL);
    onKey(testWindow(), GLFW_KEY_S, -1, GLFW_PRESS, GLFW_MOD_ALT);
    // Both events act on the same state, so the expected one combines cube mode 1 with type 2.
    State expected = cubes();
    expected.renderingType = 2;
    expectState(state(), expected, "with modifiers");
}

// A field added to State must be compared here and in expectState, or changes to it go unnoticed.
bool operator==(const State& a, const State& b) {
    return a.renderingType == b.renderingType && a.wireframeHeld == b.wireframeHeld &&
           a.cubeMode == b.cubeMode && a.shouldClose == b.shouldClose;
}

// A key the table lists changes the state as it is pressed; a held one is
// undone by its release, a pressed one is not. Every other key does nothing.
TEST_F(OnKey, AnswersTheKeysOfTheKeyTableAndNoOthers) {
    std::set<int> listed;
    for (const KeyRow& row : keyTable) {
        SCOPED_TRACE(row.key);
        listed.insert(row.code);
        reset();
        send({row.code, GLFW_PRESS});
        // Taken before the release, which for a held key would already have undone the change.
        const State pressed = state();
        EXPECT_FALSE(pressed == State{}) << "pressing it changes nothing";
        send({row.code, GLFW_RELEASE});
        // Checks both directions: a held row must be back at the start, as P is after its release,
        // while a pressed row must still differ from it, as R does at type 2.
        EXPECT_EQ(state() == State{}, row.held) << "its release";
    }
    // Walks every integer in the range, including codes that GLFW gives no name. GLFW_KEY_UNKNOWN
    // is -1 and lies below it; the sequence test covers that one.
    for (int code = GLFW_KEY_SPACE; code <= GLFW_KEY_LAST; ++code) {
        if (listed.count(code) == 0) {
            reset();
            send({code, GLFW_PRESS});
            send({code, GLFW_RELEASE});
            EXPECT_TRUE(state() == State{}) << "key code " << code << " is in no row";
        }
    }
}
