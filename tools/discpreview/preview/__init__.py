"""The disc preview's machinery: what the disc means each user to see
(locales, meant), the runs of DOCVIEW.EXE under Wine that show it (disc,
session, pictures, runs), what is wrong in what they show (findings), and the
page and findings.txt that present it (presenters)."""
