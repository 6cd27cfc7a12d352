/* Empty: freeglut's shapes are built without its X11 input, which its
   internal header names on every POSIX system. */
