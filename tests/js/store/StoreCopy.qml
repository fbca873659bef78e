import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// A document of its own, so each instance carries its own copy of the store
// script, as each of the product's documents does.
QtObject {
    property var store: Bdd
}
