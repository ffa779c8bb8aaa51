# Helpers that take the README's examples out of README.md: a block marked with a line
# "<!-- example: NAME -->", then a blank line, then the indented code block.
readme=${readme:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/README.md}

# example NAME: prints the block marked NAME without its indentation; fails when there is no such
# block, or more than one.
example() {
    awk -v marker="<!-- example: $1 -->" '
        function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
        trim($0) == marker { markers++; state = 1; next }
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
    ' "$readme"
}

# example_names: the names of every marked block, one a line.
example_names() {
    sed -n 's/^[[:space:]]*<!-- example: \(.*\) -->[[:space:]]*$/\1/p' "$readme"
}
