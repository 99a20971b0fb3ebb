"""The page: every dialog of every language with its pictures, its texts as
measured, and the findings framed in red."""
import html
import os

from .. import fonts
from ..dialogs import DIALOG_ORDER, DIALOG_TITLES, control_names
from ..findings import UNCOUNTED
from ..findings.common import size
from ..locales import LOCALES, readable
from ..meant import meant_texts
from ..pictures import write_png


def text_html(text):
    return html.escape(text).replace("\n", "<br>")


def dialog_block(tag, name, dialogs, findings, strings, out):
    h = html.escape
    loc = LOCALES[tag]
    meant = meant_texts(strings, loc.code).get(name, {})
    bad_dpis = {dpi for f in findings if f.what not in UNCOUNTED for dpi in f.dpis}
    figures = []
    for dialog in dialogs:
        cls = ' class="finding"' if dialog.dpi in bad_dpis else ""
        figures.append('<figure><img src="%s" alt="%s"%s><figcaption>%d dpi</figcaption></figure>' % (
            h(dialog.png), h(dialog.png), cls, dialog.dpi))
    # One row per control: what it shows (decoded in its text's code page), what it
    # means to show when that differs, and the measurement at each DPI.
    names = control_names(name)
    rows = []
    ref = dialogs[0].dump
    for c in ref["controls"]:
        cname = names.get(c["id"], str(c["id"]))
        if not c.get("visible"):
            continue
        m = meant.get(cname)
        if c.get("kind") == "listbox":
            shows = "<ol>%s</ol>" % "".join("<li>%s</li>" % h(readable(i, loc)) for i in c.get("items", []))
        else:
            shows = text_html(readable(c.get("text", ""), loc, m.cp if m else None))
            if (m.cp if m else loc.text_cp) != loc.system_cp and c.get("text"):
                shows += '<br><span class="system">as this system shows it: %s</span>' % text_html(c["text"])
        measured = []
        for dialog in dialogs:
            cc = next((x for x in dialog.dump["controls"] if x["id"] == c["id"]), None)
            if cc is None or "fits" not in cc:
                measured.append("%d dpi: not measured" % dialog.dpi)
            else:
                tight = fonts.tight(cc, loc, dialog.dpi)
                measured.append('<span class="%s">%d dpi: %s, needs %s, has %s%s</span>' % (
                    "bad" if not cc["fits"] or cc.get("glyphs") is False else "tight" if tight else "ok", dialog.dpi,
                    "clipped" if not cc["fits"] else "fits, tight" if tight else "fits",
                    size(cc["need"]), size(cc["room"]),
                    "; %d character(s) without a glyph" % cc.get("missing_glyphs", 0)
                    if cc.get("glyphs") is False else ", glyphs ok" if cc.get("glyphs") else ""))
        rows.append("<tr><th>%s</th><td>%s</td><td>%s</td></tr>" % (h(cname), shows, "<br>".join(measured)))
    items = []
    for f in findings:
        shown = []
        for dpi in f.dpis:
            detail, dialog = f.by_dpi[dpi]
            if dialog is None:
                continue
            crop_pic = dialog.crops.get(f.control)
            if crop_pic and crop_pic[0]:
                png = "%s-%s-%ddpi-%s.png" % (tag, name, dpi, f.control)
                write_png(os.path.join(out, png), crop_pic)
                shown.append('<figure><img src="%s" alt="%s"><figcaption>%d dpi</figcaption></figure>' % (
                    h(png), h(png), dpi))
            if detail is not None and f.control and f.what == "cut":
                shown.append("<p>%s</p>" % text_html(readable(detail.get("text", ""), loc,
                                                              meant[f.control].cp if f.control in meant else None)))
        intended = ('<div class="meant"><h4>Meant to show (%d characters)</h4><p>%s</p></div>' % (
            len(f.intended), text_html(f.intended))) if f.intended is not None else ""
        items.append('<li id="%s"%s><p class="line">%s</p>%s<div class="shows"><h4>Shows</h4>%s</div></li>' % (
            h(f.anchor), ' class="tight"' if f.what in UNCOUNTED else "", h(f.line), intended,
            "".join(shown) or "<p>-</p>"))
    answers = ", ".join(sorted({"%s" % d.answer for d in dialogs if d.answer}))
    return """<div class="dialog%s" id="%s-%s">
<h3>%s</h3>
<div class="body"><div class="shots">%s</div>
<div><table class="texts"><tr><th>Control</th><th>Shows</th><th>Measured</th></tr>%s</table>
<p class="answer">Answered: %s</p></div></div>
%s</div>""" % (" has-findings" if findings else "", h(tag), h(name), h(DIALOG_TITLES.get(name, name)),
               "".join(figures), "".join(rows), h(answers) or "-",
               ('<ul class="findings">%s</ul>' % "".join(items)) if items else "")


def page(disc, tags, runs, findings, problems, notices, strings, dpis, out):
    h = html.escape
    sections = []
    for tag in tags:
        loc = LOCALES[tag]
        dialogs = [d for r in runs if r.tag == tag for d in r.dialogs]
        blocks = []
        for name in DIALOG_ORDER + sorted({d.name for d in dialogs} - set(DIALOG_ORDER)):
            these = sorted((d for d in dialogs if d.name == name), key=lambda d: d.dpi)
            if these:
                blocks.append(dialog_block(tag, name, these, [f for f in findings if f.tag == tag and
                                                             f.dialog == name], strings, out))
        for f in findings:
            if f.tag == tag and f.what == "not shown":
                blocks.append('<div class="dialog has-findings" id="%s"><p class="line">%s</p></div>' % (
                    h(f.anchor), h(f.line)))
        logs = []
        for r in (r for r in runs if r.tag == tag):
            logs.append("<details><summary>%s at %d dpi: %s; exit code %s%s</summary><pre>%s</pre></details>" % (
                h(r.state), r.dpi, h(", ".join(d.name for d in r.dialogs) or "no dialog"), r.exit,
                (' <span class="bad">%s</span>' % h(r.error)) if r.error else "",
                h("\n".join(r.log)) or "(no log lines)"))
        drawn_in = []
        for dpi, font in sorted(fonts.run_fonts(runs, tag).items()):
            added = sorted({r.font_file for r in runs if r.tag == tag and r.dpi == dpi and r.font_file})
            drawn_in.append("<li>%d dpi: <b>%s</b>, average width %d: %s%s</li>" % (
                dpi, h(fonts.describe(font)), font[2], h(fonts.compared(font, loc, dpi)),
                h("; %s added to DOCVIEW.EXE alone" % ", ".join(added)) if added else ""))
        font_note = '<div class="fonts">Drawn in (measured inside DOCVIEW.EXE):<ul>%s</ul></div>' % "".join(
            drawn_in) if drawn_in else ""
        system = "code page %s" % loc.system_cp[2:]
        if loc.system_cp != loc.text_cp:
            system += "; its texts decoded here as code page %s" % loc.text_cp[2:]
        sections.append("""<section class="lang%s" id="%s">
<h2>%s <small>%s &middot; %s &middot; LC_ALL=%s%s &middot; texts %s</small></h2>
%s
%s
<h3>The runs and their activity logs</h3>%s
</section>""" % (" has-findings" if any(f.tag == tag and f.what not in UNCOUNTED for f in findings) else "",
                 h(tag), h(loc.name), h(tag),
                 h(system), h(loc.lc_all), ", sCountry Thailand" if loc.thai_country else "", h(loc.code),
                 font_note, "\n".join(blocks), "".join(logs)))
    summary = "".join('<li><a href="#%s">%s</a></li>' % (h(f.anchor), h(f.line)) for f in findings)
    trouble = "".join("<li>%s</li>" % h(p) for p in problems)
    noted = "".join("<p class=\"bad\">%s</p>" % h(n) for n in notices)
    return """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Disc preview: %s</title>
<style>
body { font-family: sans-serif; margin: 1em; background: #f4f4f4; }
section.lang { background: #fff; border: 1px solid #ccc; padding: 0.8em; margin-bottom: 1em; }
section.lang.has-findings { border-left: 6px solid #d00; }
.dialog { border-top: 1px solid #ddd; padding: 0.4em 0; }
.body { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
.shots { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
figure { margin: 0; } figcaption { font-size: 0.8em; color: #555; }
img { border: 1px solid #888; max-width: 100%%; }
img.finding { border: 4px solid #d00; }
img.missing { border: 4px dashed #d00; }
h2 { margin: 0 0 0.4em; font-size: 1.25em; } h3 { margin: 0.6em 0 0.3em; font-size: 1.05em; }
h4 { margin: 0.2em 0; font-size: 0.9em; color: #555; }
.system { color: #777; font-size: 0.85em; }
small { color: #555; font-weight: normal; } pre { white-space: pre-wrap; font-size: 0.8em; }
table.texts { border-collapse: collapse; font-size: 0.9em; margin-top: 0.4em; }
table.texts th, table.texts td { border: 1px solid #ddd; padding: 0.2em 0.4em; text-align: left; vertical-align: top; }
table.texts ol { margin: 0; padding-left: 1.4em; }
.bad, .line, .missing { color: #b00; font-weight: bold; } .ok { color: #060; }
.tight, li.tight .line { color: #a60; font-weight: bold; } ul.findings li.tight { border-color: #e90; }
.fonts { font-size: 0.9em; } .fonts ul { margin: 0.2em 0; }
ul.findings { list-style: none; padding: 0; }
ul.findings li { border: 2px solid #d00; padding: 0.4em; margin: 0.4em 0; display: flex; flex-wrap: wrap; gap: 1em; }
ul.findings li .line { flex-basis: 100%%; margin: 0; }
.meant, .shows { flex: 1 1 20em; } .meant p { background: #ffe; padding: 0.3em; }
</style></head><body>
<h1>Every dialog each language's user can meet: %s</h1>
<p>%s, at %s dpi. %s</p>
%s%s%s
%s
<script>
// A picture that did not load is marked, so a broken page cannot pass for a good one.
window.addEventListener("load", function () {
  var bad = 0;
  for (var i = 0; i < document.images.length; i++)
    if (!document.images[i].naturalWidth) { bad++; document.images[i].className = "missing"; }
  document.body.setAttribute("data-images", document.images.length);
  document.body.setAttribute("data-broken", bad);
});
</script>
</body></html>
""" % (h(disc), h(os.path.basename(os.path.normpath(disc))), h(disc), " and ".join(str(d) for d in dpis),
       summary_sentence(findings),
       ('<ul class="summary">%s</ul>' % summary) if summary else "",
       ('<h2 class="bad">What went wrong</h2><ul class="bad">%s</ul>' % trouble) if trouble else "", noted,
       "\n".join(sections))


def summary_sentence(findings):
    uncounted = [f for f in findings if f.what in UNCOUNTED]
    if not findings:
        return "No finding: every text fits and shows whole."
    if len(uncounted) == len(findings):
        return ("%d tight finding(s), which --strict does not count: each text fits in the preview's font, with less "
                "room to spare than that font differs from Windows'." % len(findings))
    return "%d finding(s)%s:" % (len(findings), ", %d of them tight (not counted by --strict)" % len(uncounted)
                                 if uncounted else "")
