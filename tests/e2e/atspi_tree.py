#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints a running program's accessible tree as JSON, as a screen reader reads it through
AT-SPI: every object's role, name, description, states and children, and a text view's text.
With --action PATH NAME it first carries out the named action ("Press" …) of the object at PATH,
child indices from the program's own object joined by "/". Prints null when no program of that
name is on the bus."""

import argparse
import json

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = [Atspi.StateType(value) for value in range(int(Atspi.StateType.LAST_DEFINED))]


def describe(accessible, depth=0):
    state_set = accessible.get_state_set()
    node = {
        "role": accessible.get_role_name(),
        "name": accessible.get_name() or "",
        "description": accessible.get_description() or "",
        "states": [state.value_nick for state in STATES if state_set.contains(state)],
        "children": [],
    }
    # What a text view holds, as a screen reader reads it line by line.
    if node["role"] == "text":
        text = accessible.get_text_iface()
        if text is not None:
            node["text"] = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    if depth < 40:
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                node["children"].append(describe(child, depth + 1))
    return node


def program(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(index)
        if candidate is not None and candidate.get_name() == name:
            return candidate
    return None


def act(root, path, action):
    target = root
    for index in filter(None, path.split("/")):
        target = target.get_child_at_index(int(index))
    actions = target.get_action_iface()
    for index in range(actions.get_n_actions()):
        if actions.get_action_name(index).lower() == action.lower():
            actions.do_action(index)
            return
    raise SystemExit(f"no action {action!r} at {path!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--action", nargs=2, metavar=("PATH", "NAME"))
    arguments = parser.parse_args()
    root = program(arguments.program)
    if root is not None and arguments.action:
        act(root, *arguments.action)
    print(json.dumps(describe(root) if root is not None else None, ensure_ascii=False))


if __name__ == "__main__":
    main()
