"""The seven looks the tests photograph, each reached by the keys that lead
to it from the look before: the quads and the cubes in the three rendering
types, and the cubes in wireframe while P is held. Keys are named as the
desktop harness names them, with its actions: press, down and up."""

LOOKS = (
    ("quads_type1", ()),
    ("quads_type2", (("r", "press"),)),
    ("quads_type3", (("r", "press"),)),
    ("cubes_type3", (("s", "press"),)),
    ("cubes_type1", (("r", "press"),)),
    ("cubes_wireframe", (("p", "down"),)),
    ("cubes_type2", (("p", "up"), ("r", "press"))),
)


def photograph_looks(act, photograph):
    """Each look's picture by name: act(key, action) sends a key, and
    photograph() gives the picture once the program has drawn what it makes."""
    pictures = {}
    for name, steps in LOOKS:
        for key, action in steps:
            act(key, action)
        pictures[name] = photograph()
    return pictures
