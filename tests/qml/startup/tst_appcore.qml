import QtQuick
import QtTest
import kp4Lib

TestCase {
    name: "AppCoreSingleton"

    function test_sameObjectsForTheWholeRun() {
        const env = AppCore.env
        const filters = AppCore.selectedFiltersModel
        const chat = AppCore.aiChat
        verify(env !== null)
        verify(filters !== null)
        verify(chat !== null)
        compare(AppCore.env, env)
        compare(AppCore.selectedFiltersModel, filters)
        compare(AppCore.aiChat, chat)
    }

    function test_versionFromTheApplication() {
        compare(AppCore.env.currency, "₽")
    }
}
