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
    # colourful berries bursting where a found object lands in the panel
    "fruit.plist": dict(texture="particle_fruit.png", max_particles=40, duration=0.25,
                        rate=160.0, life=0.8, life_var=0.2, direction=90.0, direction_var=70.0,
                        speed=230.0, speed_var=70.0, gravity_y=-420.0, size_start=22.0,
                        size_start_var=6.0, size_end=12.0, spin_end=240.0, spin_end_var=120.0,
                        color_start=(0.95, 0.35, 0.3, 1.0), color_start_var=(0.05, 0.35, 0.3, 0.0),
                        color_end=(1.0, 0.8, 0.3, 0.0), additive=False),
    # a soft pulsing glow around the hinted object
    "hint.plist": dict(texture="particle_glow.png", max_particles=50, duration=1.6,
                       rate=30.0, life=1.2, life_var=0.3, direction=90.0, direction_var=180.0,
                       speed=25.0, speed_var=15.0, spread_x=26.0, spread_y=26.0,
                       size_start=70.0, size_start_var=20.0, size_end=120.0,
                       color_start=(1.0, 0.95, 0.55, 0.8), color_start_var=(0.0, 0.05, 0.2, 0.1),
                       color_end=(1.0, 0.85, 0.3, 0.0), additive=True),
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


def star_texture():
    s, ctx = d.surface(64, 64)
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.6)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g); ctx.paint()
    d.star_path(ctx, 32, 33, 28, 11)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    return d.to_pil(s)


def fruit_texture():
    s, ctx = d.surface(48, 48)
    ctx.arc(24, 27, 18, 0, 2 * math.pi)
    g = cairo.RadialGradient(18, 20, 2, 24, 27, 19)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 0.78, 0.78, 0.78, 1)
    ctx.set_source(g); ctx.fill()
    ctx.move_to(24, 10); ctx.curve_to(30, 2, 40, 4, 42, 8); ctx.curve_to(36, 12, 28, 12, 24, 10)
    ctx.set_source_rgba(0.3, 0.75, 0.25, 1); ctx.fill()
    ctx.arc(17, 20, 4, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 0.9); ctx.fill()
    return d.to_pil(s)


def glow_texture():
    s, ctx = d.surface(64, 64)
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g); ctx.paint()
    return d.to_pil(s)


def make_particles(args):
    (out,) = args
    for name, props in EFFECTS.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(plist(props))
    d.save(star_texture(), os.path.join(out, "particle_star.png"))
    d.save(fruit_texture(), os.path.join(out, "particle_fruit.png"))
    d.save(glow_texture(), os.path.join(out, "particle_glow.png"))
    return "particles"
