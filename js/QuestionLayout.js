.pragma library

// Room kept between the end of a question's text and its short answer.
var answerGap = 4

// Where a question's short answer ("Oui"/"Non") stands in the text box: at
// its bottom right, unless there it would meet the end of the text's last
// line (a long question wrapped to the right edge); then right below that
// line, still at the right, so that it never covers the question's end.
// lastLine is the rectangle of the text's end position: its x is where the
// last line ends. Returns the answer's top, in the box's coordinates.
function shortAnswerTop(boxWidth, boxHeight, answerWidth, answerHeight, lastLine) {
    var top = boxHeight - answerHeight
    var lineBottom = lastLine.y + lastLine.height
    var meets = answerWidth > 0 && lastLine.x + answerGap > boxWidth - answerWidth
        && lineBottom > top
    return meets ? lineBottom : top
}
