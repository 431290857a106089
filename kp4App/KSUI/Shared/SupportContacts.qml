pragma Singleton
import QtQuick
import kp4Lib

// The service's support contacts, one set for every page that shows the support footer. The
// links are built from these constants only, never from text a user or a server could change,
// and go through the core's opener, which takes nothing but "tel:+digits" and https pages.
QtObject {
    readonly property string phone: "+7 800 555-35-35"
    readonly property string siteHost: "korvelpos.ru"
    readonly property string siteAddress: "https://korvelpos.ru"
    readonly property string privacyAddress: "https://korvelpos.ru/privacy"
    readonly property string privacyText: qsTr("Политика конфиденциальности")

    // A dialler is handed the digits of the number as shown and nothing else.
    function phoneLink() {
        return "tel:+" + phone.replace(/[^0-9]/g, "")
    }

    function openPhone() {
        return AppCore.openSupportLink(phoneLink())
    }

    function openSite() {
        return AppCore.openSupportLink(siteAddress)
    }

    function openPrivacy() {
        return AppCore.openSupportLink(privacyAddress)
    }
}
