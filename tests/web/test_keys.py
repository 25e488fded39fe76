"""The keys, pressed in the real page through the browser's input pipeline
at a held clock, so that every picture before and after a key can be compared
exactly: R cycles the rendering type, S switches the mesh, P shows
wireframe while held, Esc ends the program, and keys go by their place on
the keyboard, not by the character a layout puts there."""

import time

from harness import does_not_apply
from page import CLEAR_COLOUR, ESCAPE, KEY_P, KEY_R, KEY_S, PageTestCase

# The clear colour as 8-bit levels, unrounded: a level may lie half-way
# between two (0.3 makes 76.5), which the browser and Mesa round apart.
BACKGROUND = tuple(255 * level for level in CLEAR_COLOUR[:3])


def background_share(picture):
    rgb = picture.rgb
    near = sum(1 for i in range(0, len(rgb), 3)
               if all(abs(rgb[i + c] - BACKGROUND[c]) <= 1 for c in range(3)))
    return near / (len(rgb) // 3)


class Keys(PageTestCase):
    def test_r_cycles_the_rendering_type_through_three_looks(self):
        page = self.started_page()
        first = page.screenshot()
        second = page.after_press(KEY_R)
        third = page.after_press(KEY_R)
        again = page.after_press(KEY_R)
        self.assertSamePicture(again, first, "three presses of R return to type 1")
        for name, a, b in (("1 and 2", first, second), ("2 and 3", second, third),
                           ("1 and 3", first, third)):
            self.assertGreater(a.pixels_off(b, 24), 0.05, "types %s look alike" % name)

    def test_s_switches_between_quads_and_cubes(self):
        page = self.started_page()
        quads = page.screenshot()
        cubes = page.after_press(KEY_S)
        self.assertLess(background_share(cubes), background_share(quads) - 0.02,
                        "cubes cover more of the canvas than quads")
        self.assertSamePicture(page.after_press(KEY_S), quads)

    def test_held_keys(self):
        cases = (
            # name, key held, what the hold must show
            ("P held shows wireframe", KEY_P, "wireframe"),
            ("R held steps once", KEY_R, "one step"),
            ("S held switches once", KEY_S, "one step"),
        )
        for name, key, shows in cases:
            with self.subTest(name):
                page = self.started_page()
                filled = page.screenshot()
                page.key("down", key)
                page.settle()
                held = page.screenshot()
                with self.subTest(name + ", with repeats"):
                    if not page.browser.repeats_keys:
                        does_not_apply(self, "the browser's driver sends no repeats of a "
                                       "held key")
                    for _ in range(3):
                        page.key("down", key, repeat=True)
                    page.settle()
                    self.assertEqual(page.evaluate("window.keyRepeats"), 3, "repeats sent")
                    self.assertSamePicture(page.screenshot(), held, "key repeats change nothing")
                page.key("up", key)
                page.settle()
                released = page.screenshot()
                if shows == "wireframe":
                    self.assertGreater(background_share(held), background_share(filled) + 0.1)
                    self.assertSamePicture(released, filled, "release restores the picture")
                else:
                    self.assertGreater(held.pixels_off(filled, 24), 0.05)
                    self.assertSamePicture(released, held, "release changes nothing")
                page.close()

    def test_keys_go_by_their_place_on_the_keyboard(self):
        # On another layout the place of R may carry another character and key
        # code; the program still sees R there, as GLFW on the desktop does.
        page = self.started_page()
        if not page.browser.places_keys:
            does_not_apply(self, "the browser's driver gives a key the place of its "
                                 "character on a US layout, so no other layout can be sent")
        first = page.screenshot()
        r_place_other_character = ("KeyR", "p", 80)
        second = page.after_press(r_place_other_character)
        page.press(KEY_R)
        page.press(KEY_R)
        page.settle()
        self.assertSamePicture(page.screenshot(), first, "three presses at R's place cycle")
        self.assertGreater(second.pixels_off(first, 24), 0.05)
        p_character_elsewhere = ("KeyQ", "p", 80)
        self.assertSamePicture(page.after_press(p_character_elsewhere), first)

    def test_escape_ends_the_program_after_its_frame(self):
        page = self.started_page()
        page.key("up", ESCAPE)
        page.settle()
        self.assertEqual(page.status(), "", "Esc released without a press does nothing")
        page.press(ESCAPE)
        self.assertEqual(page.wait_for_status(), "exit status 0")
        frames = page.frames()
        time.sleep(0.5)
        self.assertEqual(page.frames(), frames, "no frame after the program ended")
        self.assertEqual(page.stdout().count("\n"), 1, "the version line alone")
