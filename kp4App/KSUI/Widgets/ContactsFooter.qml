import QtQuick
import "../Shared"
import "../UIKit"

// The support footer with the service's own contacts, opening them on a tap. It stands
// centred, `bottomMargin` above its parent's bottom edge.
SupportFooter {
    id: _root

    property real bottomMargin: 0

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height - height - bottomMargin : 0
    supportPhone: SupportContacts.phone
    supportUrl: SupportContacts.siteHost
    optionText: SupportContacts.privacyText
    onPhoneClicked: SupportContacts.openPhone()
    onUrlClicked: SupportContacts.openSite()
    onOptionTextClicked: SupportContacts.openPrivacy()
}
