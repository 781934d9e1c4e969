#!/usr/bin/env python3
"""Writes the skin artwork (SVG) into ui/skin/.

The SVGs are committed; the build renders the committed files, so this script
only runs when the design changes:  python3 tools/skin_art.py
"""

import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "ui" / "skin"

FONT = "Open Sans"
INK = "#F1F4F9"        # main text and icons
INK_DIM = "#8A94A6"    # secondary text
ICON = "#C9D1DE"       # idle toggle icons
BLUE = "#4285F4"       # accent, also the status bar colour
BLUE_LIGHT = "#8AB4F8"
GREEN = "#2FA84F"
GREEN_DARK = "#1E7A37"
RED = "#E5453A"
RED_DARK = "#A8271E"
KEY_TOP = "#2C3442"
KEY_BOTTOM = "#232A36"
KEY_EDGE = "#343E50"
KEY_DOWN = "#1A1F28"

# A telephone handset drawn in a 24 x 24 box, ear and mouth pads pointing down.
HANDSET = (
    '<path d="M3.2 13.6 C3.2 7.2 20.8 7.2 20.8 13.6" fill="none" stroke="{c}" '
    'stroke-width="3.4" stroke-linecap="round"/>'
    '<rect x="1.4" y="11.6" width="7.2" height="5.4" rx="2.2" fill="{c}"/>'
    '<rect x="15.4" y="11.6" width="7.2" height="5.4" rx="2.2" fill="{c}"/>'
)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def write(name, w, h, body):
    (OUT / f"{name}.svg").write_text(svg(w, h, body))


def handset(cx, cy, size, colour, angle=0):
    s = size / 24
    return (f'<g transform="translate({cx} {cy}) rotate({angle}) scale({s:.4f}) '
            f'translate(-12 -12)">{HANDSET.format(c=colour)}</g>')


def text(x, y, size, content, colour=INK, weight="600", anchor="middle"):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" fill="{colour}" text-anchor="{anchor}">{content}</text>')


def key_face(w, h, pressed, top=KEY_TOP, bottom=KEY_BOTTOM, edge=KEY_EDGE, gid="g"):
    """A rounded key; the pressed face is darker with an accent rim."""
    if pressed:
        return (f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 5}" rx="9" '
                f'fill="{KEY_DOWN}" stroke="{BLUE}" stroke-width="1.5"/>')
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient></defs>'
            f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 5}" rx="9" '
            f'fill="url(#{gid})" stroke="{edge}" stroke-width="1"/>')


def star(cx, cy, r, colour):
    arms = "".join(
        f'<line x1="{cx - r * math.sin(a):.2f}" y1="{cy - r * math.cos(a):.2f}" '
        f'x2="{cx + r * math.sin(a):.2f}" y2="{cy + r * math.cos(a):.2f}"/>'
        for a in (0, math.pi / 3, 2 * math.pi / 3))
    return (f'<g stroke="{colour}" stroke-width="3" stroke-linecap="round">{arms}</g>')


def pound(cx, cy, r, colour):
    return (f'<g stroke="{colour}" stroke-width="2.6" stroke-linecap="round">'
            f'<line x1="{cx - r * 0.35}" y1="{cy - r}" x2="{cx - r * 0.5}" y2="{cy + r}"/>'
            f'<line x1="{cx + r * 0.5}" y1="{cy - r}" x2="{cx + r * 0.35}" y2="{cy + r}"/>'
            f'<line x1="{cx - r}" y1="{cy - r * 0.38}" x2="{cx + r}" y2="{cy - r * 0.38}"/>'
            f'<line x1="{cx - r}" y1="{cy + r * 0.38}" x2="{cx + r}" y2="{cy + r * 0.38}"/></g>')


LETTERS = {"1": "", "2": "ABC", "3": "DEF", "4": "GHI", "5": "JKL", "6": "MNO",
           "7": "PQRS", "8": "TUV", "9": "WXYZ", "0": "+"}

DIGIT_KEYS = [  # entry base name, label, size
    ("imgD1", "1", 98, 55), ("imgD2", "2", 96, 55), ("imgD3", "3", 99, 55),
    ("imgD4", "4", 98, 54), ("imgD5", "5", 96, 54), ("imgD6", "6", 99, 54),
    ("imgD7", "7", 98, 54), ("imgD8", "8", 96, 54), ("imgD9", "9", 99, 54),
    ("imgDStar", "*", 98, 54), ("imgD0", "0", 96, 54), ("imgDPoundKey", "#", 99, 54),
]


def digit_keys():
    for name, label, w, h in DIGIT_KEYS:
        for pressed in (False, True):
            dy = 1 if pressed else 0
            colour = BLUE_LIGHT if pressed else INK
            cx, cy = w / 2, h / 2 + dy
            if label == "*":
                mark = star(cx, cy, 8, colour)
            elif label == "#":
                mark = pound(cx, cy, 8, colour)
            else:
                mark = text(cx, cy + 4, 24, label, colour)
                if LETTERS[label]:
                    mark += text(cx, cy + 17, 9, LETTERS[label], INK_DIM, "600")
            state = "Pressed" if pressed else "Normal"
            write(f"{name}-{state}", w, h, key_face(w, h, pressed) + mark)


def call_keys():
    w, h = 96, 56
    looks = [("imgDilal", GREEN, GREEN_DARK, -135), ("imgHangup", RED, RED_DARK, 0)]
    for name, colour, dark, angle in looks:
        for pressed in (False, True):
            fill = dark if pressed else colour
            dy = 1 if pressed else 0
            face = (f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 5}" rx="9" '
                    f'fill="{fill}"/>')
            if not pressed:
                face += (f'<rect x="2.5" y="2.5" width="{w - 5}" height="{(h - 5) / 2}" rx="9" '
                         f'fill="#FFFFFF" fill-opacity="0.08"/>')
            state = "Pressed" if pressed else "Normal"
            write(f"{name}-{state}", w, h, face + handset(w / 2, h / 2 + dy, 30, "#FFFFFF", angle))


def history_icon(cx, cy, colour):
    r = 10
    return (f'<g fill="none" stroke="{colour}" stroke-width="2.2" stroke-linecap="round" '
            f'stroke-linejoin="round">'
            f'<path d="M{cx - r} {cy} A{r} {r} 0 1 1 {cx - r * 0.7:.2f} {cy + r * 0.7:.2f}"/>'
            f'<polyline points="{cx - r - 3},{cy - 3} {cx - r},{cy + 1} {cx - r + 3},{cy - 3}"/>'
            f'<polyline points="{cx},{cy - 6} {cx},{cy} {cx + 4},{cy + 3}"/></g>')


def history_keys():
    w, h = 98, 56
    for state in ("Normal", "Pressed", "Disabled"):
        if state == "Disabled":
            face = (f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 5}" rx="9" '
                    f'fill="{KEY_BOTTOM}" fill-opacity="0.55" stroke="{KEY_EDGE}" '
                    f'stroke-opacity="0.5"/>')
            icon = history_icon(w / 2, h / 2, "#5A6374")
        else:
            pressed = state == "Pressed"
            face = key_face(w, h, pressed)
            icon = history_icon(w / 2, h / 2 + (1 if pressed else 0),
                                BLUE_LIGHT if pressed else INK)
        write(f"imgCallHist-{state}", w, h, face + icon)


def clear_keys():
    w, h = 99, 56
    for pressed in (False, True):
        c = BLUE_LIGHT if pressed else INK
        cx, cy = w / 2 + 2, h / 2 + (1 if pressed else 0)
        icon = (f'<path d="M{cx - 16} {cy} L{cx - 8} {cy - 9} H{cx + 13} V{cy + 9} H{cx - 8} Z" '
                f'fill="none" stroke="{c}" stroke-width="2.2" stroke-linejoin="round"/>'
                f'<g stroke="{c}" stroke-width="2.2" stroke-linecap="round">'
                f'<line x1="{cx - 2}" y1="{cy - 4}" x2="{cx + 6}" y2="{cy + 4}"/>'
                f'<line x1="{cx + 6}" y1="{cy - 4}" x2="{cx - 2}" y2="{cy + 4}"/></g>')
        state = "Pressed" if pressed else "Normal"
        write(f"imgClear-{state}", w, h, key_face(w, h, pressed) + icon)


def gear(cx, cy, r_out, r_in, teeth, colour, hole):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = r_out if i % 4 in (0, 1) else r_in
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{colour}" stroke="{colour}" '
            f'stroke-width="1.2" stroke-linejoin="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{hole}" fill="{KEY_DOWN}"/>')


def config_buttons():
    for pressed in (False, True):
        bg = BLUE if pressed else KEY_TOP
        c = "#FFFFFF" if pressed else INK
        body = (f'<circle cx="21" cy="21" r="19.5" fill="{bg}" stroke="{KEY_EDGE}"/>'
                + gear(21, 21 + (1 if pressed else 0), 12, 9, 8, c, 4))
        write(f"imgConfig-{'Pressed' if pressed else 'Normal'}", 42, 42, body)


def window_buttons():
    for pressed in (False, True):
        bg = (f'<rect x="1" y="0.5" width="29" height="11" rx="3" fill="#3A4456"/>'
              if pressed else "")
        write(f"imgMinimize-{'Pressed' if pressed else 'Normal'}", 31, 12,
              bg + f'<line x1="10" y1="6.5" x2="21" y2="6.5" stroke="{INK}" stroke-width="2" '
                   f'stroke-linecap="round"/>')
        bg = (f'<rect x="1" y="0.5" width="30" height="11" rx="3" fill="{RED}"/>'
              if pressed else "")
        write(f"imgClose-{'Pressed' if pressed else 'Normal'}", 32, 12,
              bg + f'<g stroke="{INK}" stroke-width="1.8" stroke-linecap="round">'
                   f'<line x1="12.5" y1="2.5" x2="19.5" y2="9.5"/>'
                   f'<line x1="19.5" y1="2.5" x2="12.5" y2="9.5"/></g>')


def volume_steps():
    write("imgUp", 12, 12, f'<path d="M6 2.5 L10.5 9 H1.5 Z" fill="{ICON}"/>')
    write("imgDown", 12, 12, f'<path d="M6 9.5 L10.5 3 H1.5 Z" fill="{ICON}"/>')


def mic(colour):
    return (f'<rect x="7" y="2" width="6" height="10" rx="3" fill="{colour}"/>'
            f'<path d="M4.5 9.5 A5.5 5.5 0 0 0 15.5 9.5" fill="none" stroke="{colour}" '
            f'stroke-width="1.6" stroke-linecap="round"/>'
            f'<line x1="10" y1="15" x2="10" y2="18" stroke="{colour}" stroke-width="1.6"/>'
            f'<line x1="6.5" y1="18.2" x2="13.5" y2="18.2" stroke="{colour}" stroke-width="1.6" '
            f'stroke-linecap="round"/>')


def speaker(colour):
    return f'<path d="M2.5 7.5 H6 L11 3 V17 L6 12.5 H2.5 Z" fill="{colour}"/>'


STRIKE = (f'<line x1="3" y1="3" x2="17" y2="17" stroke="#11151C" stroke-width="4" '
          f'stroke-linecap="round"/><line x1="3" y1="3" x2="17" y2="17" stroke="{RED}" '
          f'stroke-width="2" stroke-linecap="round"/>')


def audio_buttons():
    write("imgMicrophone", 20, 20, mic(INK))
    write("imgMicrophone-Muted", 20, 20, mic(INK_DIM) + STRIKE)
    waves = (f'<g fill="none" stroke="{INK}" stroke-width="1.6" stroke-linecap="round">'
             f'<path d="M13.5 7.2 A4 4 0 0 1 13.5 12.8"/><path d="M15.8 4.6 A7.5 7.5 0 0 1 '
             f'15.8 15.4"/></g>')
    write("imgVolume", 20, 20, speaker(INK) + waves)
    write("imgSpeaker-Muted", 20, 20, speaker(INK_DIM) + STRIKE)


def toggle(name, icon, active=BLUE):
    """Idle: outlined circle with a light icon; pressed: filled circle, white icon."""
    for pressed in (False, True):
        if pressed:
            body = f'<circle cx="16" cy="16" r="15" fill="{active}"/>' + icon("#FFFFFF")
        else:
            body = (f'<circle cx="16" cy="16" r="14.5" fill="#1C222C" stroke="#3A4456"/>'
                    + icon(ICON))
        write(f"{name}-{'Pressed' if pressed else 'Normal'}", 32, 32, body)


def arrow_right(c, x=11, y=16):
    return (f'<g fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round" '
            f'stroke-linejoin="round"><line x1="{x}" y1="{y}" x2="{x + 12}" y2="{y}"/>'
            f'<polyline points="{x + 8},{y - 4} {x + 12},{y} {x + 8},{y + 4}"/></g>')


def transfer_icon(c):
    return handset(11, 11, 13, c, -135) + arrow_right(c, 12, 21)


def toggles():
    toggle("imgCallTransfer", transfer_icon)
    # Transfer waiting for digits: red (press to abort) and green (press to send).
    abort = (f'<circle cx="16" cy="16" r="15" fill="{RED}"/>' + handset(11, 11, 13, "#FFFFFF", -135)
             + '<g stroke="#FFFFFF" stroke-width="2.4" stroke-linecap="round">'
               '<line x1="15" y1="16" x2="23" y2="24"/><line x1="23" y1="16" x2="15" y2="24"/></g>')
    write("imgCallTransfer-Abort", 32, 32, abort)
    send = (f'<circle cx="16" cy="16" r="15" fill="{GREEN}"/>'
            + handset(11, 11, 13, "#FFFFFF", -135) + arrow_right("#FFFFFF", 12, 21))
    write("imgCallTransfer-Send", 32, 32, send)

    toggle("imgDoNotDisturb",
           lambda c: f'<circle cx="16" cy="16" r="8.5" fill="none" stroke="{c}" stroke-width="2.2"/>'
                     f'<line x1="11.5" y1="16" x2="20.5" y2="16" stroke="{c}" stroke-width="2.6" '
                     f'stroke-linecap="round"/>', RED)
    toggle("imgHold",
           lambda c: f'<rect x="10.5" y="9" width="4" height="14" rx="1.2" fill="{c}"/>'
                     f'<rect x="17.5" y="9" width="4" height="14" rx="1.2" fill="{c}"/>')
    # Entries 8 and 9 picture the auto-answer button, which is where they are shown.
    toggle("imgMicMute",
           lambda c: handset(16, 12, 16, c) + text(16, 26.5, 10, "A", c, "700"))
    toggle("imgRecording",
           lambda c: f'<circle cx="16" cy="16" r="6.5" fill="{c if c != ICON else RED}"/>'
                     f'<circle cx="16" cy="16" r="10" fill="none" stroke="{c}" '
                     f'stroke-width="1.6"/>', RED)
    toggle("imgVoiceMessage",
           lambda c: f'<g fill="none" stroke="{c}" stroke-width="2.2">'
                     f'<circle cx="10.5" cy="16" r="4"/><circle cx="21.5" cy="16" r="4"/>'
                     f'<line x1="10.5" y1="20" x2="21.5" y2="20"/></g>')


def logo_mark(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{BLUE}"/>' + handset(
        cx, cy, r * 1.25, "#FFFFFF", -135)


def brand():
    write("imgLogo", 90, 35, logo_mark(15, 17.5, 13)
          + text(33, 24.5, 20, "Qel", INK, "700", "start"))
    write("imgAppName", 190, 24, text(2, 18, 16, "Qel", BLUE_LIGHT, "700", "start")
          + text(36, 18, 16, "Phone", INK, "600", "start"))
    write("imgConfigBanner", 190, 24, gear(11, 12, 9, 6.5, 8, BLUE_LIGHT, 3)
          + text(26, 18, 16, "Qel", BLUE_LIGHT, "700", "start")
          + text(60, 18, 16, "Phone", INK, "600", "start"))


def backgrounds():
    write("imgBackGround", 310, 587,
          '<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#1C222D"/><stop offset="1" stop-color="#10141A"/>'
          '</linearGradient></defs>'
          '<rect x="0.5" y="0.5" width="309" height="586" rx="19" fill="url(#bg)" '
          'stroke="#2A3140"/>')
    write("imgTopBar", 293, 20,
          f'<path d="M0 7 A7 7 0 0 1 7 0 H286 A7 7 0 0 1 293 7 V20 H0 Z" fill="{BLUE}"/>')
    write("imgDisplay", 293, 148,
          '<defs><linearGradient id="disp" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#0B0F15"/><stop offset="1" stop-color="#131922"/>'
          '</linearGradient></defs>'
          '<path d="M0 0 H293 V140 A8 8 0 0 1 285 148 H8 A8 8 0 0 1 0 140 Z" fill="url(#disp)"/>'
          '<line x1="34" y1="106.5" x2="259" y2="106.5" stroke="#232B38"/>')
    rings = "".join(
        f'<circle cx="146.5" cy="100" r="{r}" fill="none" stroke="{BLUE}" '
        f'stroke-opacity="{o}" stroke-width="2"/>'
        for r, o in ((44, 0.55), (62, 0.3), (80, 0.14)))
    write("imgBgRinging", 293, 318,
          '<rect x="0" y="0" width="293" height="318" rx="10" fill="#141922"/>'
          + rings + f'<circle cx="146.5" cy="100" r="32" fill="{GREEN}"/>'
          + handset(146.5, 100, 36, "#FFFFFF", -135))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    digit_keys()
    call_keys()
    history_keys()
    clear_keys()
    config_buttons()
    window_buttons()
    volume_steps()
    audio_buttons()
    toggles()
    brand()
    backgrounds()


if __name__ == "__main__":
    main()
