% expect_fail(name, code): code must raise an error, whatever it is.
function expect_fail(name, code)
    try
        code();
    catch
        return
    end
    error('test:failed', '%s: no error was raised', name);
end
