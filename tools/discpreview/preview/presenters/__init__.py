"""How the findings are shown: the page (html) and findings.txt with the
terminal's lines (text)."""
