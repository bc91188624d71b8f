/* Bean events reach the host as callbacks: the Java side fires an event,
 * the user event runs the object's callback in the shell, and the event's
 * data property reads the event only while the callback runs. */
#include <gtest/gtest.h>

#include <string>

#include "lang/interpreter.h"
#include "lang/kdlang.h"
#include "vlj.h"
#include "vx.h"
#include "ws.h"

namespace {

TEST(BeanEvents, AFiredEventRunsTheCallbackWithItsData) {
    ASSERT_EQ(kdlang::startHost(), 0);
    {
        kdlang::Shell shell;
        std::string out, err;
        shell.captureOutput(&out, &err);
        vljInit();
        /* Strings have a description of their own, so text data reads as text. */
        vljClass infoClass = vljFindClass("com/quintaris/xpi/bean/ClassInfo");
        vljObject info = vljCreateObject(infoClass, vljGetConstructor(infoClass, "()V"));
        vljSetClassInfo(9, info);
        vljReleaseObject(info);
        vljReleaseObject(infoClass);
        vljSetBeanEvents("com/quintaris/beans/SampleBean", {{"action", 9}});
        vljBeanLog().clear();
        ASSERT_EQ(shell.runCode("hregister('evbean', 'bean', 'com.quintaris.beans.SampleBean');\n"
                                "h = hcreate('evbean');\n"
                                "set(h, 'ActionCallback', 'seen = get(h, ''ActionCallbackData'');');\n"),
                  0)
            << err;
        ASSERT_FALSE(vljBeanLog().empty());
        const std::string made = vljBeanLog().front(); /* "makeBeanInstance <index>" */
        int beanIndex = std::stoi(made.substr(made.find(' ') + 1));
        vljString data = vljCreateString("pressed");
        ASSERT_TRUE(vljFireBeanEvent(beanIndex, 0, data));
        vljReleaseObject(data);
        ws_ProcessPendingEvents(-1);
        EXPECT_EQ(shell.runCode("assert(strcmp(seen, 'pressed'));\n"
                                "assert(isempty(get(h, 'ActionCallbackData')));\n"),
                  0)
            << err;
        /* An event for a bean index that names no object runs nothing. */
        ASSERT_TRUE(vljFireBeanEvent(9999, 0, nullptr));
        ws_ProcessPendingEvents(-1);
        EXPECT_EQ(shell.runCode("delete(h);"), 0) << err;
        vljSetClassInfo(9, nullptr);
    }
    kdlang::stopHost();
}

}  // namespace
