"""The windows' own texts in the user's language: the main window's menu items (its right-click
menu, and on Windows its system menu), the chunk map's title, columns, buttons, hints and menu,
About and the progress box. For a user who reads Japanese they are the catalog's (po/ja.po),
for everyone else English; the main window's own captions stay as its design data says in
every language. The driver's ui_language says which run this is, and tr() gives each text.

Driver methods these use, beyond those of driver.Driver and chunkmap_scenarios: window_texts();
on Windows ui_language_in_use() (GetUserDefaultUILanguage) and window_texts()["system_menu"].
"""

import os

import progress_scenarios
from chunkmap_scenarios import _hidden, _map, _wait_true, _wait_value, scaled_point
from session import wait_for

MAIN_MENU = ["Chunk map...", "About Sondrel...", "Save a repaired copy..."]
MAP_MENU = ["Copy", "Broadcast rules: none", "Broadcast rules: EBU Tech 3285", "Broadcast rules: FADGI"]
TREE_COLUMNS = ["Offset", "Id", "Size", "Summary"]
FINDING_COLUMNS = ["Severity", "Code", "Offset", "Message"]
MAP_BUTTONS = ["Copy", "Save a repaired copy..."]
# What the Windows user interface language is for each run.
UI_LANGUAGE_IDS = {"ja": 0x0411, "en": 0x0409}


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


def _shot(d, artifacts, what):
    return os.path.join(artifacts, f"{d.artifact_name}-{what}-{d.ui_language}.png") if artifacts else None


def window_language(d, c, files, artifacts):
    tr = d.tr
    if getattr(d, "placed_by_compositor", False):
        # The same program and reader as under X, whose runs check these texts.
        c.skip("the windows' texts in the user's language", "checked by the runs under X")
        return
    if d.ui_language == "ja":
        c.check("the catalog has the texts checked here",
                all(tr(t) != t for t in MAIN_MENU + MAP_MENU + TREE_COLUMNS + FINDING_COLUMNS if t != "Id"),
                "po/ja.po lacks some")
    if hasattr(d, "ui_language_in_use"):
        c.equal("the user interface language (GetUserDefaultUILanguage)", hex(d.ui_language_in_use()),
                hex(UI_LANGUAGE_IDS[d.ui_language]))
    # The main window's captions come from its design data, whatever the language.
    c.equal("the main window's caption", d.caption(), "Sondrel v1.01")
    if hasattr(d, "probe"):
        captions = [p["text"] for p in d.probe("Sondrel v1.01") if p and p["class"].upper() == "BUTTON"]
        c.equal("the main window's buttons as its design data says", captions, ["WAVE 参照", "クリップボード"])

    # The main window's right-click menu.
    d.focus()
    d.right_click(scaled_point(d, 290, 200))
    c.check("a right-click on the main window opens its menu", _wait_true(d.popup_shown), "no menu")
    menu = _wait_value(lambda: d.window_texts()["menu"])
    c.equal("the main window's menu items", menu, [tr(t) for t in MAIN_MENU])
    shot = _shot(d, artifacts, "main-menu")
    if shot:
        x, y, w, h = d.frame_rect()
        d.x("import", "-window", "root", "-crop", f"{w + 200}x{h + 40}+{x}+{y}", "+repage", shot)
    d.press("Escape")
    _wait_true(lambda: not d.popup_shown())
    system = d.window_texts().get("system_menu")
    if system is not None:
        c.check("the system menu holds the same items", all(tr(t) in system for t in MAIN_MENU), f"{system}")

    # The chunk map: its title, columns, buttons and menu.
    d.focus()
    d.press("ctrl+m")
    shown = _map(d, lambda m: m["visible"])
    c.check("Ctrl+M opens the chunk map", bool(shown and shown["visible"]), f"{shown}")
    if not shown:
        return
    title = shown["title"]
    c.check("the chunk map's title", title == tr("Chunk map") or title.endswith(" - " + tr("Chunk map")), title)
    if title == tr("Chunk map"):
        c.equal("before any file its label", shown["label"], tr("No file has been analysed yet."))
    if shown["findings_selected"] is None:
        c.equal("with no finding selected the message pane's hint", shown["message"],
                tr("Select a finding to read its whole message here."))
    if shown["tree_selected"] is None:
        hint = ("Select a chunk to see its header and first bytes, or the report's reading to see which bytes its "
                "twenty lines come from.")
        c.equal("with no chunk selected the byte pane's hint", shown["bytes"].strip(), tr(hint))
    texts = wait_for(lambda: (lambda t: t if len(t["map_columns"]) == 2 else None)(d.window_texts()), 10,
                     "the chunk map's lists")
    c.equal("the chunk map's columns", texts["map_columns"],
            [[tr(t) for t in TREE_COLUMNS], [tr(t) for t in FINDING_COLUMNS]])
    c.equal("the chunk map's buttons", texts["map_buttons"], [tr(t) for t in MAP_BUTTONS])
    wid = d.find_window_by_name(d.map_title_regex())
    d.activate_window(wid)
    d.right_click(scaled_point(d, 300, 14), window=wid)
    c.check("a right-click on the chunk map opens its menu", _wait_true(d.popup_shown), "no menu")
    menu = _wait_value(lambda: d.window_texts()["menu"])
    c.equal("the chunk map's menu items", menu, [tr(t) for t in MAP_MENU])
    d.press("Escape")
    _wait_true(lambda: not d.popup_shown())
    shot = _shot(d, artifacts, "chunk-map")
    if shot:
        d.screenshot_window(d.map_title_regex(), shot)
        c.check(f"screenshot kept: {shot}", os.path.getsize(shot) > 0)
    d.close_window(d.map_title_regex())
    _hidden(d)

    # About, the menu's second item.
    d.focus()
    d.right_click(scaled_point(d, 290, 200))
    _wait_true(d.popup_shown)
    d.press("Down", "Down", "Return")
    box = _wait_value(lambda: d.info_box(tr("About Sondrel")))
    c.check("About, titled in the user's language", box is not None, "no About box")
    if box:
        c.check("About names the program and its version", "Sondrel 1.01" in box.text, box.text)
        c.check("About says what it does", tr("A small, fast and exact WAV header viewer.") in box.text, box.text)
        build = tr("Build: {platform}").replace("{platform}", d.build_name)
        c.check("About names the build", build in box.text, box.text)
        shot = _shot(d, artifacts, "about")
        if shot:
            d.screenshot_window("^" + _regex_escape(tr("About Sondrel")) + "$", shot)
        d.dismiss_info_box(tr("About Sondrel"))

    # The progress box of a long search, cancelled.
    size = getattr(d, "long_search_bytes", 16 << 30)
    path = progress_scenarios._long_file(files, size, name="long search words.wav")
    try:
        c.equal("a long file is dropped", d.drop([path]), 0)
        box = wait_for(d.progress_box, 30, "the progress box")
        c.equal("the progress box's caption", box.title, tr("Searching for the data chunk"))
        c.equal("its one button", box.buttons, [tr("Cancel")])
        shot = _shot(d, artifacts, "progress")
        if shot:
            d.screenshot_window("^" + _regex_escape(box.title) + "$", shot)
        d.cancel_progress_box()
        c.equal("Cancel closes it", d.progress_box(), None)
    finally:
        os.remove(path)


SCENARIOS = [("window_language", window_language)]
