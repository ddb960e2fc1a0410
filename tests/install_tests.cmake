# Installing into a temporary prefix, the desktop files' validators, and the
# Debian package's contents. A fixture first builds what gets installed, so
# these also work in a build folder where only some targets were built.
add_test(NAME install.build_targets
         COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target qingshi qingshi-cli icons)
set_tests_properties(install.build_targets PROPERTIES FIXTURES_SETUP install_targets TIMEOUT 1200)

add_test(NAME install.tree
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR} ${QINGSHI_APP_ID}
                 ${PROJECT_VERSION})
add_test(NAME install.deb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deb_test.sh ${PROJECT_BINARY_DIR} ${QINGSHI_APP_ID}
                 ${PROJECT_VERSION})
set_tests_properties(install.tree install.deb PROPERTIES FIXTURES_REQUIRED install_targets TIMEOUT 300)
