"""Reads the running program through the accessibility tree, as a screen
reader does, and drives it through the same interface: every control that
shows no text of its own has a name that says what it is, and choices made
through accessibility actions or the keyboard act exactly as clicks do.

Run by atspi_test.sh inside a private D-Bus session on a virtual X server.
Exits 0 when every check holds, 1 with the failed checks listed otherwise.
"""

import sys
import time

import pyatspi

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)


def wait_for(find, what, seconds=20.0):
    """Polls `find` until it returns something: the program answers over
    D-Bus in its own time, and a dialog opens after an event-loop turn."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    raise SystemExit("gave up waiting for " + what)


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name == name:
            return app
    return None


def window(app, caption):
    for w in children(app):
        if w.name == caption and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def named(root, role, name):
    return [n for n in walk(root) if n.getRole() == role and n.name == name]


def one(root, role, name):
    found = named(root, role, name)
    check(len(found) == 1, "one %s named %r in %r (found %d)" %
          (role, name, root.name, len(found)))
    return found[0] if found else None


def act(node, *names):
    """Runs the first of `names` among the node's accessibility actions."""
    action = node.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for want in names:
        for i, have in enumerate(offered):
            if have.lower() == want.lower():
                action.doAction(i)
                return
    raise SystemExit("%r offers %s, none of %s" % (node.name, offered, names))


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def unnamed_controls(root):
    """Controls a user operates or reads whose name is empty."""
    roles = {pyatspi.ROLE_LIST, pyatspi.ROLE_PROGRESS_BAR,
             pyatspi.ROLE_TEXT, pyatspi.ROLE_SLIDER,
             pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
             pyatspi.ROLE_SPIN_BUTTON}
    return [n.getRoleName() for n in walk(root)
            if n.getRole() in roles and not n.name]


BUFFERS = ["Buffer1", "Buffer2", "Buffer3", "Buffer4"]
STAGES = ["Put", "Move1", "Move2", "Move3", "Move4", "Get"]


def main():
    app = wait_for(lambda: application("varnel"), "the program")
    main_window = wait_for(lambda: window(app, "Varnel"), "the main window")

    for b in BUFFERS:
        one(main_window, pyatspi.ROLE_LIST, b + " 数据列表")
        one(main_window, pyatspi.ROLE_PROGRESS_BAR, b + " 填充程度")
    check(unnamed_controls(main_window) == [],
          "main window: unnamed %s" % unnamed_controls(main_window))

    act(one(main_window, pyatspi.ROLE_PUSH_BUTTON, "开始"), "Press")
    source = wait_for(lambda: window(app, "选择方式"), "选择方式")
    path = one(source, pyatspi.ROLE_TEXT, "文件路径")
    one(source, pyatspi.ROLE_PUSH_BUTTON, "浏览")
    check(unnamed_controls(source) == [],
          "选择方式: unnamed %s" % unnamed_controls(source))
    random_char = one(source, pyatspi.ROLE_RADIO_BUTTON, "随机字符")
    from_file = one(source, pyatspi.ROLE_RADIO_BUTTON, "指定文件")

    # The keyboard: an arrow key moves the choice within the two buttons,
    # and the dialog takes it as it takes a click.
    act(from_file, "Toggle", "Press")
    wait_for(lambda: checked(from_file), "指定文件 checked")
    check(enabled(path), "the path field is on after 指定文件")
    from_file.queryComponent().grabFocus()
    wait_for(lambda: from_file.getState().contains(pyatspi.STATE_FOCUSED),
             "focus on 指定文件")
    pyatspi.Registry.generateKeyboardEvent(0xFF52, None, pyatspi.KEY_SYM)  # Up
    wait_for(lambda: checked(random_char), "随机字符 checked by the Up key")
    wait_for(lambda: not enabled(path),
             "the path field off after the Up key")

    # The accessibility action alone, without a click.
    act(from_file, "Toggle", "Press")
    wait_for(lambda: enabled(path), "the path field on after toggling 指定文件")
    act(random_char, "Toggle", "Press")
    wait_for(lambda: checked(random_char), "随机字符 checked")
    wait_for(lambda: not enabled(path),
             "the path field off after toggling 随机字符")

    act(one(source, pyatspi.ROLE_PUSH_BUTTON, "确定"), "Press")
    settings = wait_for(lambda: window(app, "参数设置"),
                        "参数设置 after 确定 (a prompt instead means the "
                        "choice was not taken)")
    check(window(app, "提示") is None, "no prompt after 确定")

    for s in STAGES:
        one(settings, pyatspi.ROLE_TEXT, s + " 线程数")
        one(settings, pyatspi.ROLE_SLIDER, s + " 暂停")
    for b in BUFFERS:
        one(settings, pyatspi.ROLE_TEXT, b + " 容量")
    up = named(settings, pyatspi.ROLE_PUSH_BUTTON, "增加")
    down = named(settings, pyatspi.ROLE_PUSH_BUTTON, "减少")
    check(len(up) == 10 and len(down) == 10,
          "ten spinners with 增加 and 减少 (found %d, %d)" % (len(up),
                                                        len(down)))
    check(unnamed_controls(settings) == [],
          "参数设置: unnamed %s" % unnamed_controls(settings))

    # 增加 on the Put spinner raises the Put thread count by one.
    put = one(settings, pyatspi.ROLE_TEXT, "Put 线程数")
    text = put.queryText()
    before = int(text.getText(0, -1))
    put_spin_up = [b for b in up if b.parent.name == "Put 线程数调节"]
    check(len(put_spin_up) == 1, "the Put spinner's 增加 arrow")
    if put_spin_up:
        act(put_spin_up[0], "Press")
        wait_for(lambda: put.queryText().getText(0, -1) == str(before + 1),
                 "Put 线程数 %d after 增加" % (before + 1))

    act(one(settings, pyatspi.ROLE_PUSH_BUTTON, "取消"), "Press")
    if failures:
        print("%d accessibility checks failed" % len(failures))
        return 1
    print("accessibility tree: every check holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
