import QtQuick 2.2
import QtTest 1.1

// A test case on the main document: its views are made under the case's own
// parent and their pieces found by object name.
TestCase {
    id: testCase

    property var mainComponent: Qt.createComponent("qrc:///qml/main.qml")

    function createView() {
        var view = createTemporaryObject(mainComponent, testCase.parent);
        verify(view !== null, mainComponent.errorString());
        return view;
    }

    function child(view, objectName) {
        var found = findChild(view, objectName);
        verify(found !== null, "no " + objectName);
        return found;
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }
}
