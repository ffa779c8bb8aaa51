# shellcheck shell=bash
# Helpers that take the marked examples out of a document. In markdown or plain text: a line
# "<!-- example: NAME -->", then a blank line, then the indented block. In a man page: a line
# '.\" example: NAME', then the .EX ... .EE block, whose roff escapes are undone.
examples_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readme=${readme:-$examples_top/README.md}

# example NAME [DOCUMENT]: prints the block marked NAME in DOCUMENT (default the README) without
# its indentation; fails when there is no such block, or more than one.
example() {
    awk -v name="$1" '
        function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
        # The roff escapes an example uses: \- \e \\ \& and the characters \[xx] and \(xx.
        function unroff(s,    out, c, n, k) {
            out = ""
            while ((k = index(s, "\\")) > 0) {
                out = out substr(s, 1, k - 1)
                c = substr(s, k + 1, 1)
                n = 2
                if (c == "-") out = out "-"
                else if (c == "e" || c == "\\") out = out "\\"
                else if (c == "&") out = out ""
                else if (c == "[" && substr(s, k + 4, 1) == "]") {
                    out = out named[substr(s, k + 2, 2)]
                    n = 5
                }
                else if (c == "(") { out = out named[substr(s, k + 2, 2)]; n = 4 }
                else out = out "\\" c
                s = substr(s, k + n)
            }
            return out s
        }
        BEGIN { named["aq"] = "\047"; named["rs"] = "\\"; named["dq"] = "\""; named["ha"] = "^"
                named["ti"] = "~" }
        trim($0) == "<!-- example: " name " -->" { markers++; state = 1; next }
        $0 == ".\\\" example: " name { markers++; state = 10; next }
        state == 10 { if ($0 == ".EX") { found++; state = 11 } else state = 0; next }
        state == 11 { if ($0 == ".EE") state = 0; else print unroff($0); next }
        state == 1 { state = trim($0) == "" ? 2 : 0; next }
        state == 2 {
            match($0, /^ */)
            indent = RLENGTH
            if (indent < 4) { state = 0; next }
            pad = substr($0, 1, indent)
            found++
            state = 3
        }
        state == 3 {
            if (trim($0) == "") { blanks++; next }
            if (substr($0, 1, indent) != pad) { state = 0; blanks = 0; next }
            for (; blanks > 0; blanks--) print ""
            print substr($0, indent + 1)
        }
        END { exit !(markers == 1 && found == 1) }
    ' "${2:-$readme}"
}

# example_names [DOCUMENT]: the names of every marked block of DOCUMENT (default the README), one
# a line.
example_names() {
    sed -n -e 's/^[[:space:]]*<!-- example: \(.*\) -->[[:space:]]*$/\1/p' \
        -e 's/^\.\\" example: \(.*\)$/\1/p' "${1:-$readme}"
}
