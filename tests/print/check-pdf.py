"""Checks a PDF written by pdf_sample or pdf_report.prg against what they
drew (expect.txt).

  check-pdf.py CASE OUT.pdf EXPECT.txt BOXES.txt

qpdf --check must pass without a warning, pdffonts must show every font
embedded, pdftotext must give the texts back, and a pdftoppm rendering must
hold the boxes, bars, text and images within 0.5 mm of where they were drawn,
the images upright with their colours. BOXES.txt holds the diagnostic boxes
the program showed: only the caller's own page's unknown record may show
them. Prints "N passed, N failed".
"""
import os
import re
import subprocess
import sys

DPI = 150
MM = DPI / 25.4  # pixels per millimetre
TOLERANCE_MM = 0.5

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL:", what)


def run(*args):
    p = subprocess.run(args, capture_output=True)
    return p.returncode, p.stdout.decode("utf-8", "replace") + p.stderr.decode("utf-8", "replace")


class Page:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]

    def at(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def at_mm(self, x, y):
        return self.at(x * MM, y * MM)


def near(a, b, slack=45):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def edge(page, x, y, dx, dy, color, limit_mm=80):
    """Millimetres walked from (x, y) mm until the colour is left."""
    px, py = x * MM, y * MM
    for step in range(int(limit_mm * MM)):
        if not near(page.at(px + dx * step, py + dy * step), color, 70):
            return (px + dx * (step - 0.5)) / MM if dx else (py + dy * (step - 0.5)) / MM
    return None


def close(value, expected, what):
    ok = value is not None and abs(value - expected) <= TOLERANCE_MM
    check(ok, "%s: %s mm, expected %.2f mm" % (what, "none" if value is None else "%.2f" % value, expected))


def dark(c):
    return sum(c) < 300


def main():
    case, pdf, expect_path, boxes_path = sys.argv[1:5]
    expect = [line.split() for line in open(expect_path, encoding="latin-1") if line.strip()]
    raw_expect = []
    for raw in open(expect_path, "rb"):
        try:
            raw_expect.append(raw.decode("utf-8").rstrip("\r\n"))
        except UnicodeDecodeError:  # an xBase program's Latin-1
            raw_expect.append(raw.decode("latin-1").rstrip("\r\n"))

    status, out = run("qpdf", "--check", pdf)
    check(status == 0 and "WARNING" not in out.upper(), "qpdf --check: " + out.strip()[-300:])

    status, out = run("pdffonts", pdf)
    rows = out.splitlines()[2:]
    check(status == 0, "pdffonts ran")
    for row in rows:
        check(re.search(r"\bTrueType\s+WinAnsi\s+yes\b", row) is not None, "font embedded: " + row)

    status, info = run("pdfinfo", "-f", "1", "-l", "1000", pdf)
    sizes = {int(m.group(1)): (float(m.group(2)), float(m.group(3)))
             for m in re.finditer(r"Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts", info)}
    for line in raw_expect:
        if line.startswith("info "):
            key, value = line.split(" ", 2)[1:]
            found = re.search(r"^%s:\s+(.*)$" % key, info, re.M)
            check(found is not None and found.group(1).strip() == value,
                  "Info %s %r, expected %r" % (key, found.group(1) if found else None, value))
    pages_needed = sorted({int(e[1]) for e in expect if e[0] not in ("words", "check", "info", "holds")})
    renders = {}
    for e in expect:
        if e[0] == "page":
            n, w, h = int(e[1]), float(e[2]), float(e[3])
            got = sizes.get(n)
            check(got is not None and abs(got[0] - w * 72 / 25.4) < 1.5 and abs(got[1] - h * 72 / 25.4) < 1.5,
                  "page %d size %s, expected %.0f x %.0f mm" % (n, got, w, h))

    tmp = os.path.dirname(os.path.abspath(pdf))
    for n in pages_needed:
        base = os.path.join(tmp, "page-%d" % n)
        status, out = run("pdftoppm", "-r", str(DPI), "-f", str(n), "-l", str(n), "-singlefile", pdf, base)
        check(status == 0 and "rror" not in out, "pdftoppm page %d: %s" % (n, out.strip()))
        renders[n] = Page(base + ".ppm")

    def words_of(n):
        status, out = run("pdftotext", "-bbox", "-f", str(n), "-l", str(n), pdf, "-")
        found = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out):
            found.append((float(m.group(1)) * 25.4 / 72, float(m.group(3)) * 25.4 / 72, m.group(5)))
        return found

    for line in raw_expect:
        if line.startswith("words "):
            n, text = line.split(" ", 2)[1:]
            status, out = run("pdftotext", "-enc", "UTF-8", "-f", n, "-l", n, pdf, "-")
            flat = " ".join(out.split())
            check(text in flat, "page %s text %r in %r" % (n, text, flat[:200]))

    holds = [line[len("holds "):] for line in raw_expect if line.startswith("holds ")]
    if holds:
        qdf = os.path.join(tmp, "uncompressed.pdf")
        status, out = run("qpdf", "--qdf", "--object-streams=disable", pdf, qdf)
        check(status == 0, "qpdf --qdf: " + out.strip()[-300:])
        whole = open(qdf, "rb").read().decode("latin-1") if status == 0 else ""
        for text in holds:
            check(text in whole, "the file holds %r" % text)

    for e in expect:
        kind = e[0]
        if kind == "box":
            n, l, t, r, b = int(e[1]), *map(float, e[2:6])
            color = tuple(map(int, e[6:9]))
            page = renders[n]
            cx, cy = (l + r) / 2, (t + b) / 2
            check(near(page.at_mm(cx, cy), color), "box %s colour %s" % (e[1:6], page.at_mm(cx, cy)))
            close(edge(page, cx, cy, -1, 0, color), l, "box %s left" % e[2:6])
            close(edge(page, cx, cy, 1, 0, color), r, "box %s right" % e[2:6])
            close(edge(page, cx, cy, 0, -1, color), t, "box %s top" % e[2:6])
            close(edge(page, cx, cy, 0, 1, color), b, "box %s bottom" % e[2:6])
        elif kind in ("keep", "absent"):
            n, x, y = int(e[1]), float(e[2]), float(e[3])
            color = tuple(map(int, e[4:7]))
            got = renders[n].at_mm(x, y)
            check(near(got, color) == (kind == "keep"), "%s %s: pixel %s" % (kind, e[1:], got))
        elif kind == "bar":
            n, l, r, y = int(e[1]), float(e[2]), float(e[3]), float(e[4])
            page = renders[n]
            # A row near y dark all along the bar (text alone leaves gaps).
            xs = range(int((l + 0.3) * MM), int((r - 0.3) * MM))
            rows = [yy for yy in range(int((y - 1.5) * MM), int((y + 1.5) * MM))
                    if sum(dark(page.at(xx, yy)) for xx in xs) >= 0.97 * len(xs)]
            mid = (rows[0] + rows[-1] + 1) / 2 / MM if rows else None
            close(mid, y, "bar %s" % e[1:])
        elif kind == "bars":
            # An underline or strike-out: a row dark all along the text,
            # from the x-height down to just below the baseline.
            n, l, r, base = int(e[1]), float(e[2]), float(e[3]), float(e[4])
            page = renders[n]
            xs = range(int((l + 0.3) * MM), int((r - 0.3) * MM))
            rows = [yy for yy in range(int((base - 3) * MM), int((base + 1.5) * MM))
                    if sum(dark(page.at(xx, yy)) for xx in xs) >= 0.97 * len(xs)]
            check(len(rows) > 0, "bar under or through %s" % e[1:])
        elif kind == "check":
            check(e[1] == "ok", "the program: " + " ".join(e[2:]))
        elif kind == "image":
            n, l, t, r, b = int(e[1]), *map(float, e[2:6])
            colors = [rgb(c) for c in e[6:10]]
            page = renders[n]
            qx, qy = (r - l) / 4, (b - t) / 4
            centres = [(l + qx, t + qy), (r - qx, t + qy), (l + qx, b - qy), (r - qx, b - qy)]
            for (x, y), c, name in zip(centres, colors, ("top left", "top right", "bottom left", "bottom right")):
                check(near(page.at_mm(x, y), c), "image %s %s: %s, expected %s" % (e[2:6], name, page.at_mm(x, y), c))
            close(edge(page, *centres[0], -1, 0, colors[0]), l, "image %s left" % e[2:6])
            close(edge(page, *centres[0], 0, -1, colors[0]), t, "image %s top" % e[2:6])
            close(edge(page, *centres[3], 1, 0, colors[3]), r, "image %s right" % e[2:6])
            close(edge(page, *centres[3], 0, 1, colors[3]), b, "image %s bottom" % e[2:6])
        elif kind == "text":
            n, align, x, base, words = int(e[1]), e[2], float(e[3]), float(e[4]), e[5:]
            found = words_of(n)
            names = [w[2] for w in found]
            check(all(w in names for w in words), "page %d words %s among %s" % (n, words, names))
            if not all(w in names for w in words):
                continue
            left, right = found[names.index(words[0])][0], found[names.index(words[-1])][1]
            if align in ("L", "J"):
                close(left, x, "text %s left edge" % words)
            elif align == "R":
                close(right, x, "text %s right edge" % words)
            else:
                close((left + right) / 2, x, "text %s centre" % words)
            page = renders[n]
            ink = [yy for yy in range(int((base - 8) * MM), int((base + 3) * MM))
                   if any(dark(page.at(xx, yy)) for xx in range(int(left * MM), int(right * MM)))]
            close((ink[-1] + 1) / MM if ink else None, base, "text %s baseline" % words)

    boxes = [line.strip() for line in open(boxes_path, encoding="latin-1") if line.strip()]
    if case in ("sample", "report"):
        check(boxes == ["szMsg: PDF Code", "lMsg: 87"], "diagnostic boxes: %s" % boxes)
    else:
        check(boxes == [], "diagnostic boxes: %s" % boxes)
    if case == "large":
        check(re.search(r"Pages:\s+501\b", info) is not None, "501 pages")

    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


sys.exit(main())
