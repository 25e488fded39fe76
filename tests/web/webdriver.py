"""What W3C WebDriver's two protocols, BiDi (Firefox) and the HTTP one
(WebKitGTK), share: key and pointer actions. Such a key carries a character
alone, and the browser gives it the place and key code a US layout has for
it."""

from browser import BrowserError

# WebDriver's own code points for keys that have no character.
SPECIAL_KEYS = {"Escape": "\ue00c"}


def key_actions(kind, key):
    """The input source of one key event, "down" or "up", of a key given as
    (place, character, key code); refused where the place is not the one
    WebDriver would give the character."""
    code, text, _ = key
    value = SPECIAL_KEYS.get(text, text)
    if len(value) != 1 or code not in (text, "Key" + text.upper()):
        raise BrowserError("WebDriver cannot send %r at the place %s" % (text, code))
    return [{"type": "key", "id": "keyboard",
             "actions": [{"type": {"down": "keyDown", "up": "keyUp"}[kind], "value": value}]}]


def pointer_actions(kind, x, y, touch):
    """The input source of one press, "down" or "up", of the mouse's main
    button or of a finger, at the page's point x, y."""
    pointer = "touch" if touch else "mouse"
    return [{"type": "pointer", "id": pointer, "parameters": {"pointerType": pointer},
             "actions": [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"},
                         {"type": {"down": "pointerDown", "up": "pointerUp"}[kind], "button": 0}]}]
