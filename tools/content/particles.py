"""The three particle effects and their textures."""

import math
import os

import cairo

from . import draw as d

EFFECTS = {
    # a burst of stars over the play button
    "sparkles.plist": dict(texture="particle_star.png", max_particles=70, duration=0.45,
                           rate=150.0, life=0.9, life_var=0.3, direction=90.0, direction_var=180.0,
                           speed=190.0, speed_var=60.0, gravity_y=-120.0, spread_x=30.0,
                           spread_y=30.0, size_start=28.0, size_start_var=10.0, size_end=6.0,
                           spin_end=180.0, spin_end_var=90.0,
                           color_start=(1.0, 0.92, 0.35, 1.0), color_start_var=(0.0, 0.08, 0.3, 0.0),
                           color_end=(1.0, 1.0, 1.0, 0.0), additive=True),
    # colourful berries bursting up out of the score when an object is found: each
    # is born a speck on the score and swells as it flies up and fades, so the
    # digits stay clear
    "fruit.plist": dict(texture="particle_fruit.png", max_particles=40, duration=0.25,
                        rate=160.0, life=0.7, life_var=0.1, direction=90.0, direction_var=30.0,
                        speed=280.0, speed_var=30.0, gravity_y=-200.0, size_start=0.0,
                        size_start_var=0.0, size_end=24.0, size_end_var=4.0, spin_end=240.0,
                        spin_end_var=120.0,
                        color_start=(0.95, 0.35, 0.3, 1.0), color_start_var=(0.05, 0.35, 0.3, 0.0),
                        color_end=(1.0, 0.8, 0.3, 0.0), additive=False),
    # soft golden rings that swell out from round the hinted object and fade: the
    # texture's middle is clear, so the object itself stays in sight. At the play
    # scene's scale of 1.5 a ring starts about 165 px across, just round an object
    # of up to 120 px, and grows to about 240 px; six rings in 1.2 s, each 0.8 s.
    "hint.plist": dict(texture="particle_glow.png", max_particles=8, duration=1.2,
                       rate=5.0, life=0.8, life_var=0.0, direction=90.0, direction_var=0.0,
                       speed=0.0, speed_var=0.0, spread_x=0.0, spread_y=0.0,
                       size_start=110.0, size_start_var=4.0, size_end=160.0,
                       spin_start=0.0, spin_start_var=30.0, spin_end=60.0, spin_end_var=20.0,
                       color_start=(1.0, 0.9, 0.45, 1.0), color_start_var=(0.0, 0.05, 0.15, 0.0),
                       color_end=(1.0, 0.75, 0.25, 0.0), additive=True),
}


def plist(props):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, v in props.items():
        if key.startswith("color_"):
            # color_start, color_start_var, color_end: one key per channel
            for ch, x in zip("rgba", v):
                lines.append(f"  <key>{key}_{ch}</key><real>{x}</real>")
            continue
        lines.append(f"  <key>{key}</key>" + (
            "<true/>" if v is True else "<false/>" if v is False else
            f"<integer>{v}</integer>" if isinstance(v, int) else
            f"<real>{v}</real>" if isinstance(v, float) else f"<string>{v}</string>"))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def star_texture(scale=1):
    s, ctx = d.surface(64, 64, scale)
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.6)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g); ctx.paint()
    d.star_path(ctx, 32, 33, 28, 11)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    return d.to_pil(s)


def fruit_texture(scale=1):
    s, ctx = d.surface(48, 48, scale)
    ctx.arc(24, 27, 18, 0, 2 * math.pi)
    g = cairo.RadialGradient(18, 20, 2, 24, 27, 19)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 0.78, 0.78, 0.78, 1)
    ctx.set_source(g); ctx.fill()
    ctx.move_to(24, 10); ctx.curve_to(30, 2, 40, 4, 42, 8); ctx.curve_to(36, 12, 28, 12, 24, 10)
    ctx.set_source_rgba(0.3, 0.75, 0.25, 1); ctx.fill()
    ctx.arc(17, 20, 4, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 0.9); ctx.fill()
    return d.to_pil(s)


GLOW_SIDE = 128
GLOW_CLEAR = 0.62   # of the half side: the ring's clear middle
GLOW_RING = 0.8     # of the half side: where the ring is brightest


def glow_texture(scale=1):
    """A soft ring with a clear middle and eight small sparkles on it."""
    n = GLOW_SIDE
    c = n / 2
    s, ctx = d.surface(n, n, scale)
    g = cairo.RadialGradient(c, c, c * GLOW_CLEAR, c, c, c)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba((GLOW_RING - GLOW_CLEAR) / (1 - GLOW_CLEAR), 1, 1, 1, 0.85)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    for k in range(8):
        a = k * math.pi / 4
        x, y = c + c * GLOW_RING * math.cos(a), c + c * GLOW_RING * math.sin(a)
        sg = cairo.RadialGradient(x, y, 0, x, y, 9)
        sg.add_color_stop_rgba(0, 1, 1, 1, 1)
        sg.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(sg)
        ctx.arc(x, y, 9, 0, 2 * math.pi)
        ctx.fill()
        d.star_path(ctx, x, y, 8, 2.2, points=4, turn=a)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    return d.to_pil(s)


def make_particles(args):
    (out,) = args
    for name, props in EFFECTS.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(plist(props))
    for name, texture in TEXTURES.items():
        d.save(texture(), os.path.join(out, name))
        d.save_sharp(texture(scale=2), out, name)   # the same drawing at twice the pixels
    return "particles"


TEXTURES = {"particle_star.png": star_texture, "particle_fruit.png": fruit_texture,
            "particle_glow.png": glow_texture}
